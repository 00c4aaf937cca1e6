#pragma once
// Asset files (sound recipes, animation clips, animators, materials) are JSON files named
// after the asset. These helpers read them and their values with messages that say where.
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/reflection.hpp"

namespace qx {

// A plain name: not empty, no slashes, no "..", so it cannot reach outside its folder.
bool valid_asset_name(std::string_view name);

// On failure error is "file: cannot be read" or "file: line L, column C: syntax error ...".
bool read_json_file(const std::string& file, Json& out, std::string& error);
// Parses JSON text, with name standing for the file in messages.
bool parse_json_text(const std::string& text, const std::string& name, Json& out, std::string& error);
// Line and column of a byte offset, for syntax errors.
std::string describe_json_position(const std::string& text, std::size_t byte);

// Reads assets/FOLDER/NAME.json into out and its path into file. On failure error says that
// there is no such `what` (an "animation clip", say) or why the file cannot be read.
bool read_json_asset(Engine& engine, std::string_view folder, std::string_view name, const char* what, Json& out,
                     std::string& file, std::string& error);

// Assets by name. Each keeps its address while the cache lives, even when replaced, so
// fields may point at them.
template <class T>
class AssetCache {
public:
    const T* get(std::string_view name) const {
        auto it = items_.find(name);
        return it == items_.end() ? nullptr : it->second.get();
    }
    const T& put(const std::string& name, T value) {
        auto& slot = items_[name];
        if (slot) *slot = std::move(value);
        else slot = std::make_unique<T>(std::move(value));
        return *slot;
    }

private:
    std::map<std::string, std::unique_ptr<T>, std::less<>> items_;
};

// A field value that names an asset: null for none, else a name that find(name, &error)
// turns into a handle (null when it cannot).
template <class P, class Find>
bool read_asset_name(P& out, const Json& j, const char* what, std::string& error, Find&& find) {
    if (j.is_null()) {
        out = P();
        return true;
    }
    if (!j.is_string()) {
        error = "expected the name of ";
        error += what;
        error += ", got ";
        error += json_kind(j);
        return false;
    }
    P found = find(j.get<std::string>(), &error);
    if (!found) return false;
    out = std::move(found);
    return true;
}

// Reads the members of one JSON object. Each reader leaves out unchanged when the key is
// absent (unless required) and returns false with error = "key: what is wrong" when the
// value is there but unusable.
class AssetReader {
public:
    AssetReader(const Json& object, std::string& error) : j_(object), error_(error) {}

    // False when the value is not an object or has a key outside allowed.
    bool keys(std::initializer_list<std::string_view> allowed);
    bool has(const char* key) const { return j_.contains(key); }
    bool number(const char* key, float& out, float lo, float hi, bool required = false);
    bool integer(const char* key, int& out, int lo, int hi, bool required = false);
    bool boolean(const char* key, bool& out);
    bool text(const char* key, std::string& out, bool required = false);
    bool color(const char* key, glm::vec4& out);
    bool vector3(const char* key, glm::vec3& out);

private:
    bool fail(const char* key, const std::string& what);
    bool missing(const char* key, bool required);
    const Json& j_;
    std::string& error_;
};

// "expected ..., got ..." for a value read with a codec outside a scene.
bool read_color(const Json& j, glm::vec4& out, std::string& error);
bool read_vector3(const Json& j, glm::vec3& out, std::string& error);
bool read_vector2(const Json& j, glm::vec2& out, std::string& error);

}  // namespace qx
