#pragma once
// Materials: a shader by name, a colour, named float, colour and texture-offset properties and
// keywords, and a render queue. A material is a small fixed-size value (no heap), so a
// per-object copy costs one memcpy. Shared materials come from assets/materials/NAME.json
// or stand inline in a scene file:
//   {"shader": "Toon/Basic", "color": "#E63946", "floats": {"_Cutoff": 0.5},
//    "colors": {"_RimColor": "#FFFFFF"}, "texture_offsets": {"_MainTex": [0, 0]},
//    "keywords": ["_ALPHABLEND_ON"], "render_queue": 3000}
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine.hpp"
#include "platform/reflection.hpp"

namespace qx {

struct Shader {
    std::string_view name;
    int render_queue;  // lower draws first; 3000 and up blend, back to front
};

// Every shader the renderer offers: "Toon/Basic" (the default), "Standard",
// "Transparent/Diffuse", "Unlit/Color", "Unlit/BlobShadow", "Skybox/Gradient".
std::span<const Shader> known_shaders();
const Shader* find_shader(std::string_view name);  // null when unknown
const Shader& default_shader();

// Property and keyword names as small numbers, the same for the whole run.
int material_name_id(std::string_view name);
const std::string& material_name(int id);

template <class V, std::size_t N>
class PropertyList {
public:
    struct Entry {
        std::int32_t id;
        V value;
    };
    const V* find(int id) const {
        for (std::size_t i = 0; i < count_; ++i) {
            if (items_[i].id == id) return &items_[i].value;
        }
        return nullptr;
    }
    // False when the list is full and id is not in it.
    bool set(int id, V value) {
        for (std::size_t i = 0; i < count_; ++i) {
            if (items_[i].id == id) return items_[i].value = value, true;
        }
        if (count_ == N) return false;
        items_[count_++] = {id, value};
        return true;
    }
    std::span<const Entry> entries() const { return {items_.data(), count_}; }

private:
    std::array<Entry, N> items_{};
    std::size_t count_ = 0;
};

class Material {
public:
    static constexpr std::size_t max_floats = 12, max_colors = 8, max_textures = 4, max_keywords = 8;

    // A white material on the given shader.
    explicit Material(const Shader& shader = default_shader(), std::string_view name = {});

    const std::string& name() const { return material_name(name_); }
    const Shader& shader() const { return *shader_; }
    void set_shader(const Shader& shader) { shader_ = &shader; }
    // The shader's queue unless set; -1 goes back to the shader's.
    int render_queue() const { return queue_ >= 0 ? queue_ : shader_->render_queue; }
    void set_render_queue(int queue) { queue_ = queue < 0 ? -1 : queue; }

    // "_Color".
    glm::vec4 color() const;
    void set_color(glm::vec4 c);

    // Reading a property the material lacks gives 0 (a clear colour, a zero offset). Setting
    // one adds it; a material full of that kind throws std::length_error naming it.
    bool has_float(std::string_view name) const { return floats_.find(material_name_id(name)); }
    float get_float(std::string_view name) const;
    void set_float(std::string_view name, float value);
    bool has_color(std::string_view name) const { return colors_.find(material_name_id(name)); }
    glm::vec4 get_color(std::string_view name) const;
    void set_color(std::string_view name, glm::vec4 value);
    bool has_texture(std::string_view name) const { return textures_.find(material_name_id(name)); }
    glm::vec2 texture_offset(std::string_view name = "_MainTex") const;
    void set_texture_offset(std::string_view name, glm::vec2 offset);

    void enable_keyword(std::string_view keyword);
    void disable_keyword(std::string_view keyword);
    bool is_keyword_enabled(std::string_view keyword) const;

    // For the renderer and dumps.
    std::span<const PropertyList<float, max_floats>::Entry> floats() const { return floats_.entries(); }
    std::span<const PropertyList<glm::vec4, max_colors>::Entry> colors() const { return colors_.entries(); }
    std::span<const PropertyList<glm::vec2, max_textures>::Entry> texture_offsets() const { return textures_.entries(); }
    std::span<const std::int32_t> keywords() const { return {keywords_.data(), keyword_count_}; }

private:
    [[noreturn]] void full(const char* kind, std::string_view property, std::size_t most) const;
    const Shader* shader_;
    std::int32_t name_;
    int queue_ = -1;
    PropertyList<float, max_floats> floats_;
    PropertyList<glm::vec4, max_colors> colors_;
    PropertyList<glm::vec2, max_textures> textures_;
    std::array<std::int32_t, max_keywords> keywords_{};
    std::size_t keyword_count_ = 0;
};

using MaterialRef = std::shared_ptr<Material>;

// On failure error is "field: what is wrong".
bool parse_material(const Json& j, std::string_view name, Material& out, std::string& error);
Json material_to_json(const Material& m);

// Shared materials by asset name, loaded once per engine. Changing a shared material changes
// it for every renderer that shares it.
class MaterialLibrary final : public EngineSystem {
public:
    explicit MaterialLibrary(Engine& engine) : engine_(engine) {}
    MaterialRef find(std::string_view name, std::string* error = nullptr);
    // A material made in code joins under its name, replacing one of that name for later finds.
    MaterialRef add(const Material& m);

private:
    Engine& engine_;
    std::map<std::string, MaterialRef, std::less<>> materials_;
};

// A material field: an asset name ("toon_red"), an inline material object, or null.
template <>
struct FieldCodec<MaterialRef> : PlainCodec<MaterialRef> {
    static std::string type_name() { return "material"; }
    static Json to_json(const MaterialRef& m) { return m ? material_to_json(*m) : Json(nullptr); }
    static bool from_json(MaterialRef& m, const Json& j, LoadContext& ctx, std::string& error);
};

// A shader field ("shaderTransparent": "Transparent/Diffuse").
template <>
struct FieldCodec<const Shader*> : PlainCodec<const Shader*> {
    static std::string type_name() { return "shader"; }
    static Json to_json(const Shader* s) { return s ? Json(std::string(s->name)) : Json(nullptr); }
    static bool from_json(const Shader*& s, const Json& j, LoadContext& ctx, std::string& error);
};

}  // namespace qx
