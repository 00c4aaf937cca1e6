/*
 * Turns JSON files and single JSON values into checked C++ values, reporting failure as false plus
 * a message that names the place. A named asset passes the name check, the path build and the
 * existence check before its text is parsed. AssetReader then picks members out of the parsed
 * object. It holds references to that object and to the caller's error string, so both must
 * outlive it.
 */
#include "platform/asset_file.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine.hpp"

namespace qx {

namespace {
// The codecs for vectors and colours read plain JSON and never look at the context.
struct NoContext final : LoadContext {
    // The comma expression sets error and then yields null.
    GameObject* find_object(std::string_view, std::string& error) override { return error = "not here", nullptr; }
    GameObject* find_template(std::string_view, std::string& error) override { return error = "not here", nullptr; }
    // A reference cannot be null, so a codec that asks for the engine here ends in an exception.
    Engine& engine() override { throw std::logic_error("no engine while reading a plain value"); }
    std::uint32_t origin() override { return 0; }
};

template <class T>
bool read_plain(const Json& j, T& out, std::string& error) {
    NoContext ctx;
    return FieldCodec<T>::from_json(out, j, ctx, error);
}

std::string describe_range(float lo, float hi) {
    std::ostringstream s;
    s << "a number from " << lo << " to " << hi;
    return s.str();
}
}  // namespace

bool valid_asset_name(std::string_view name) {
    // Both kinds of slash are refused on every platform. Two dots are refused anywhere, so "a..b"
    // fails while "a.b" passes.
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::string describe_json_position(const std::string& text, std::size_t byte) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool parse_json_text(const std::string& text, const std::string& name, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::parse_error& e) {
        std::string what = e.what();
        // Cuts off the library's own prefix and position, since the position is written in front
        // again.
        if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
        // The parser counts bytes from 1, the function from 0. Zero is kept apart because
        // subtracting from it would wrap round to a huge offset.
        error = name + ": " + describe_json_position(text, e.byte == 0 ? 0 : e.byte - 1) + ": " + what;
        return false;
    }
}

bool read_json_file(const std::string& file, Json& out, std::string& error) {
    // Binary mode keeps line endings as they are, so reported offsets match the bytes on disk.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file + ": cannot be read";
        return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return parse_json_text(ss.str(), file, out, error);
}

bool read_json_asset(Engine& engine, std::string_view folder, std::string_view name, const char* what, Json& out,
                     std::string& file, std::string& error) {
    if (!valid_asset_name(name)) {
        error = "\"" + std::string(name) + "\" is not a name of " + what;
        return false;
    }
    // The path is handed out before the existence check, so the caller has it even when the file
    // is not there.
    file = engine.assets_dir() + "/" + std::string(folder) + "/" + std::string(name) + ".json";
    if (!std::filesystem::exists(file)) {
        error = "unknown " + std::string(what) + " \"" + std::string(name) + "\" (no " + file + ")";
        return false;
    }
    return read_json_file(file, out, error);
}

bool read_color(const Json& j, glm::vec4& out, std::string& error) { return read_plain(j, out, error); }
bool read_vector3(const Json& j, glm::vec3& out, std::string& error) { return read_plain(j, out, error); }
bool read_vector2(const Json& j, glm::vec2& out, std::string& error) { return read_plain(j, out, error); }

bool AssetReader::fail(const char* key, const std::string& what) {
    error_ = std::string(key) + ": " + what;
    return false;
}

// An absent optional key counts as success: the reader returns true and its out value stays as it
// was.
bool AssetReader::missing(const char* key, bool required) {
    if (required) fail(key, "missing");
    return !required;
}

// Call this before the readers. On a value that is not an object contains() is false, so optional
// reads would all succeed without reading anything. Likewise a misspelt optional key would pass
// unnoticed and leave its default in place.
bool AssetReader::keys(std::initializer_list<std::string_view> allowed) {
    if (!j_.is_object()) {
        error_ = "expected an object, got " + json_kind(j_);
        return false;
    }
    for (const auto& [key, value] : j_.items()) {
        bool known = false;
        for (std::string_view a : allowed) known = known || a == key;
        if (known) continue;
        std::string list;
        for (std::string_view a : allowed) list += (list.empty() ? "" : ", ") + std::string(a);
        error_ = key + ": unknown key (expected one of " + list + ")";
        return false;
    }
    return true;
}

bool AssetReader::number(const char* key, float& out, float lo, float hi, bool required) {
    if (!j_.contains(key)) return missing(key, required);
    const Json& v = j_[key];
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
        return fail(key, "expected " + describe_range(lo, hi) + ", got " + json_kind(v));
    out = v.get<float>();
    return true;
}

bool AssetReader::integer(const char* key, int& out, int lo, int hi, bool required) {
    if (!j_.contains(key)) return missing(key, required);
    const Json& v = j_[key];
    // The type test refuses 3.0 as well as 3.5. Comparing as long long catches a value such as
    // 3000000000 before the cast to int.
    if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
        return fail(key, "expected a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " +
                             json_kind(v));
    out = static_cast<int>(v.get<long long>());
    return true;
}

bool AssetReader::boolean(const char* key, bool& out) {
    if (!j_.contains(key)) return true;
    if (!j_[key].is_boolean()) return fail(key, "expected true or false, got " + json_kind(j_[key]));
    out = j_[key].get<bool>();
    return true;
}

bool AssetReader::text(const char* key, std::string& out, bool required) {
    if (!j_.contains(key)) return missing(key, required);
    // Empty text is refused, so a string that began empty and is still empty after success means
    // the key was absent.
    if (!j_[key].is_string() || j_[key].get<std::string>().empty())
        return fail(key, "expected a non-empty text, got " + json_kind(j_[key]));
    out = j_[key].get<std::string>();
    return true;
}

bool AssetReader::color(const char* key, glm::vec4& out) {
    if (!j_.contains(key)) return true;
    // The codec's message goes into a local string, and fail then puts the key in front of it.
    if (std::string e; !read_color(j_[key], out, e)) return fail(key, e);
    return true;
}

bool AssetReader::vector3(const char* key, glm::vec3& out) {
    if (!j_.contains(key)) return true;
    if (std::string e; !read_vector3(j_[key], out, e)) return fail(key, e);
    return true;
}

}  // namespace qx
