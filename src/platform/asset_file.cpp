#include "platform/asset_file.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "platform/engine.hpp"

namespace qx {

namespace {
// The codecs for vectors and colours read plain JSON and never look at the context.
struct NoContext final : LoadContext {
    GameObject* find_object(std::string_view, std::string& error) override { return error = "not here", nullptr; }
    GameObject* find_template(std::string_view, std::string& error) override { return error = "not here", nullptr; }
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
    return !name.empty() && name.find('/') == std::string_view::npos && name.find('\\') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

std::size_t json_depth(const Json& j) {
    std::size_t deepest = 0;
    std::vector<std::pair<const Json*, std::size_t>> todo{{&j, 0}};
    while (!todo.empty()) {
        const auto [at, depth] = todo.back();
        todo.pop_back();
        if (!at->is_structured()) continue;
        deepest = std::max(deepest, depth + 1);
        for (const Json& e : *at) todo.emplace_back(&e, depth + 1);
    }
    return deepest;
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

namespace {

// The text as the parser reads it, so the reader always knows how far it has got.
struct TrackedChars {
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;
    const char* at;
    const char** read_to;
    reference operator*() const { return *at; }
    TrackedChars& operator++() {
        *read_to = ++at;
        return *this;
    }
    TrackedChars operator++(int) {
        TrackedChars before = *this;
        ++*this;
        return before;
    }
    bool operator==(const TrackedChars& other) const { return at == other.at; }
};

// Builds the document without recursion, refusing a key an object already has: JSON readers
// silently keep one of the two, so a typo would pass unseen.
class DocumentBuilder {
public:
    DocumentBuilder(Json& root, const char*& read_to) : root_(root), read_to_(read_to) {}

    bool null() { return add(nullptr); }
    bool boolean(bool v) { return add(v); }
    bool number_integer(Json::number_integer_t v) { return add(v); }
    bool number_unsigned(Json::number_unsigned_t v) { return add(v); }
    bool number_float(Json::number_float_t v, const std::string&) { return add(v); }
    bool string(std::string& v) { return add(std::move(v)); }
    bool binary(Json::binary_t& v) { return add(Json::binary(std::move(v))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& k) {
        if (open_.back()->contains(k)) {
            duplicate_ = k;
            duplicate_end_ = read_to_;
            return false;
        }
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t position, const std::string& token, const Json::exception& e) {
        error_at_ = position;
        if (e.id == 406) {  // a number too large for a double: point at its start
            error_at_ = position >= token.size() ? position - token.size() + 1 : 0;
            error_ = "the number " + token + " is out of range";
        } else {
            error_ = e.what();
            if (auto pos = error_.find("syntax error"); pos != std::string::npos) error_ = error_.substr(pos);
        }
        return false;
    }

    const std::optional<std::string>& duplicate() const { return duplicate_; }
    const char* duplicate_end() const { return duplicate_end_; }
    const std::string& error() const { return error_; }
    std::size_t error_at() const { return error_at_; }

private:
    template <class V>
    Json* place(V&& v) {
        if (open_.empty()) {
            root_ = Json(std::forward<V>(v));
            return &root_;
        }
        Json& top = *open_.back();
        if (top.is_array()) {
            top.emplace_back(std::forward<V>(v));
            return &top.back();
        }
        Json& slot = top[key_];
        slot = Json(std::forward<V>(v));
        return &slot;
    }
    template <class V>
    bool add(V&& v) {
        place(std::forward<V>(v));
        return true;
    }
    bool open(Json empty) {
        open_.push_back(place(std::move(empty)));
        return true;
    }
    bool close() {
        open_.pop_back();
        return true;
    }

    Json& root_;
    const char*& read_to_;
    std::vector<Json*> open_;
    std::string key_;
    std::optional<std::string> duplicate_;
    const char* duplicate_end_ = nullptr;
    std::string error_;
    std::size_t error_at_ = 0;
};

// Where the key ending just before end begins: its opening quote.
std::size_t key_start(const std::string& text, const char* end) {
    std::size_t i = static_cast<std::size_t>(end - text.data());
    i = i >= 2 ? i - 2 : 0;  // inside the key, before its closing quote
    for (; i > 0; --i) {
        if (text[i] != '"') continue;
        std::size_t slashes = 0;
        while (slashes < i && text[i - 1 - slashes] == '\\') ++slashes;
        if (slashes % 2 == 0) break;
    }
    return i;
}

}  // namespace

bool parse_json_text(const std::string& text, const std::string& name, Json& out, std::string& error) {
    Json root;
    const char* read_to = text.data();
    DocumentBuilder builder(root, read_to);
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (Json::sax_parse(TrackedChars{begin, &read_to}, TrackedChars{end, &read_to}, &builder)) {
        out = std::move(root);
        return true;
    }
    if (builder.duplicate()) {
        error = name + ": " + describe_json_position(text, key_start(text, builder.duplicate_end())) + ": the key \"" +
                *builder.duplicate() + "\" appears twice in one object";
    } else {
        const std::size_t at = builder.error_at();
        error = name + ": " + describe_json_position(text, at == 0 ? 0 : at - 1) + ": " + builder.error();
    }
    return false;
}

bool read_json_file(const std::string& file, Json& out, std::string& error) {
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

bool AssetReader::missing(const char* key, bool required) {
    if (required) fail(key, "missing");
    return !required;
}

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
    if (!j_[key].is_string() || j_[key].get<std::string>().empty())
        return fail(key, "expected a non-empty text, got " + json_kind(j_[key]));
    out = j_[key].get<std::string>();
    return true;
}

bool AssetReader::color(const char* key, glm::vec4& out) {
    if (!j_.contains(key)) return true;
    if (std::string e; !read_color(j_[key], out, e)) return fail(key, e);
    return true;
}

bool AssetReader::vector3(const char* key, glm::vec3& out) {
    if (!j_.contains(key)) return true;
    if (std::string e; !read_vector3(j_[key], out, e)) return fail(key, e);
    return true;
}

}  // namespace qx
