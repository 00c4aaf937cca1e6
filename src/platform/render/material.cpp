/*
 * Stores property and keyword names as integer ids, so a material fits fixed-size lists and copies
 * as plain memory. Setters turn a name into an id through one process-wide table and fill a slot;
 * getters search the same slots and fall back to zero. Running out of slots throws, which
 * parse_material turns into an error text. The library keeps each asset it has parsed and hands
 * out the same pointer again, while field loading sends names to the library and parses inline
 * objects itself.
 */
#include "platform/render/material.hpp"

#include <algorithm>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/asset_file.hpp"

namespace qx {

// Holding names as ids keeps this true; a std::string or vector member would break it.
static_assert(std::is_trivially_copyable_v<Material>, "a material copy is a plain memory copy");

namespace {
// The first entry is the default shader, so its place matters. Materials point straight at these
// entries, which live as long as the program.
constexpr Shader shader_table[] = {
    {"Toon/Basic", 2000},       {"Standard", 2000},         {"Transparent/Diffuse", 3000},
    {"Unlit/Color", 3000},      {"Unlit/BlobShadow", 2900}, {"Skybox/Gradient", 1000},
};

// The members are inverses: names[id] is the text that ids maps to id. Entry 0 is seeded in both,
// so added names count from 1. Nothing is removed, so an id holds for the whole run.
struct NameTable {
    std::vector<std::string> names{""};
    std::unordered_map<std::string, int> ids{{"", 0}};
};
NameTable& name_table() {
    static NameTable table;
    return table;
}
}  // namespace

std::span<const Shader> known_shaders() { return shader_table; }

const Shader* find_shader(std::string_view name) {
    for (const Shader& s : shader_table) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

const Shader& default_shader() { return shader_table[0]; }

namespace {
std::string unknown_shader(const Json& j) {
    std::string known;
    for (const Shader& s : known_shaders()) known += (known.empty() ? "\"" : ", \"") + std::string(s.name) + "\"";
    return "expected a shader name (" + known + "), got " + json_kind(j);
}
}  // namespace

// A new name gets the current size of names as its id, the very index the append then fills. Reads
// such as get_float also come through here, so asking for an unknown name registers it.
int material_name_id(std::string_view name) {
    NameTable& t = name_table();
    auto [it, added] = t.ids.try_emplace(std::string(name), static_cast<int>(t.names.size()));
    if (added) t.names.emplace_back(name);
    return it->second;
}

// The cast makes a negative id huge, so one comparison sends every out-of-range id to entry 0. The
// reference points into a growing vector: copy the string if it must outlast the next new name.
const std::string& material_name(int id) {
    const NameTable& t = name_table();
    return t.names[static_cast<std::size_t>(id) < t.names.size() ? static_cast<std::size_t>(id) : 0];
}

// ---- Material ----

Material::Material(const Shader& shader, std::string_view name) : shader_(&shader), name_(material_name_id(name)) {
    // White takes one of the eight colour slots at once, leaving seven for other properties.
    set_color(glm::vec4(1.0f));
}

void Material::full(const char* kind, std::string_view property, std::size_t most) const {
    throw std::length_error("material \"" + name() + "\": no room for the " + kind + " \"" + std::string(property) + "\" (" +
                            std::to_string(most) + " at most)");
}

float Material::get_float(std::string_view n) const {
    const float* v = floats_.find(material_name_id(n));
    return v ? *v : 0.0f;
}

void Material::set_float(std::string_view n, float value) {
    if (!floats_.set(material_name_id(n), value)) full("float property", n, max_floats);
}

glm::vec4 Material::get_color(std::string_view n) const {
    const glm::vec4* v = colors_.find(material_name_id(n));
    return v ? *v : glm::vec4(0.0f);
}

void Material::set_color(std::string_view n, glm::vec4 value) {
    if (!colors_.set(material_name_id(n), value)) full("colour property", n, max_colors);
}

namespace {
// Flashing and fading objects set it every frame: looked up once, not hashed each time.
int color_id() {
    static const int id = material_name_id("_Color");
    return id;
}
}  // namespace

glm::vec4 Material::color() const {
    const glm::vec4* v = colors_.find(color_id());
    return v ? *v : glm::vec4(0.0f);
}

void Material::set_color(glm::vec4 c) {
    if (!colors_.set(color_id(), c)) full("colour property", "_Color", max_colors);
}

glm::vec2 Material::texture_offset(std::string_view n) const {
    const glm::vec2* v = textures_.find(material_name_id(n));
    return v ? *v : glm::vec2(0.0f);
}

void Material::set_texture_offset(std::string_view n, glm::vec2 offset) {
    if (!textures_.set(material_name_id(n), offset)) full("texture", n, max_textures);
}

void Material::enable_keyword(std::string_view keyword) {
    // Tested before the room check, so enabling a keyword twice succeeds even when all eight slots
    // are taken.
    if (is_keyword_enabled(keyword)) return;
    if (keyword_count_ == max_keywords) full("keyword", keyword, max_keywords);
    keywords_[keyword_count_++] = material_name_id(keyword);
}

void Material::disable_keyword(std::string_view keyword) {
    const int id = material_name_id(keyword);
    auto end = keywords_.begin() + static_cast<std::ptrdiff_t>(keyword_count_);
    auto it = std::find(keywords_.begin(), end, id);
    if (it == end) return;
    // Closes the gap and keeps the order: a, b, c without a becomes b, c. The stale last slot lies
    // past the count and is not read.
    std::copy(it + 1, end, it);
    --keyword_count_;
}

bool Material::is_keyword_enabled(std::string_view keyword) const {
    const int id = material_name_id(keyword);
    auto end = keywords_.begin() + static_cast<std::ptrdiff_t>(keyword_count_);
    return std::find(keywords_.begin(), end, id) != end;
}

// ---- files ----

bool parse_material(const Json& j, std::string_view name, Material& out, std::string& error) {
    AssetReader r(j, error);
    std::string shader_name(default_shader().name), given_name(name);
    if (!r.keys({"name", "shader", "color", "floats", "colors", "texture_offsets", "keywords", "render_queue"}) ||
        !r.text("shader", shader_name) || !r.text("name", given_name))
        return false;
    const Shader* shader = find_shader(shader_name);
    if (!shader) return error = "shader: " + unknown_shader(j["shader"]), false;
    Material m(*shader, given_name);
    glm::vec4 color(1.0f);
    int queue = -1;
    if (!r.color("color", color) || !r.integer("render_queue", queue, 0, 5000)) return false;
    m.set_color(color);
    m.set_render_queue(queue);
    try {
        for (const char* group : {"floats", "colors", "texture_offsets"}) {
            if (!j.contains(group)) continue;
            const Json& g = j[group];
            if (!g.is_object()) return error = std::string(group) + ": expected an object of property: value", false;
            for (const auto& [prop, v] : g.items()) {
                std::string e;
                // Groups are told apart by first letter, with texture_offsets as the remaining
                // case; a further group needs a letter of its own.
                if (group[0] == 'f') {
                    if (!v.is_number()) e = "expected a number, got " + json_kind(v);
                    else m.set_float(prop, v.get<float>());
                } else if (group[0] == 'c') {
                    glm::vec4 c;
                    if (read_color(v, c, e)) m.set_color(prop, c);
                } else {
                    glm::vec2 o;
                    if (read_vector2(v, o, e)) m.set_texture_offset(prop, o);
                }
                if (!e.empty()) return error = std::string(group) + ": " + prop + ": " + e, false;
            }
        }
        if (j.contains("keywords")) {
            if (!j["keywords"].is_array()) return error = "keywords: expected a list of keyword names", false;
            for (const Json& k : j["keywords"]) {
                if (!k.is_string()) return error = "keywords: expected keyword names, got " + json_kind(k), false;
                m.enable_keyword(k.get<std::string>());
            }
        }
    } catch (const std::length_error& e) {
        // A thirteenth float property, for example, ends up here from set_float.
        return error = e.what(), false;
    }
    out = m;
    return true;
}

// The main colour goes out as "_Color" inside "colors", which parse_material reads back over its
// white default. The queue written is the resolved one, so a Toon/Basic material without its own
// queue gets 2000. Empty groups are written as {} because the parser wants objects.
Json material_to_json(const Material& m) {
    Json j{{"name", m.name()}, {"shader", std::string(m.shader().name)}, {"render_queue", m.render_queue()}};
    Json floats = Json::object(), colors = Json::object(), offsets = Json::object(), keywords = Json::array();
    for (const auto& [id, v] : m.floats()) floats[material_name(id)] = v;
    for (const auto& [id, v] : m.colors()) colors[material_name(id)] = FieldCodec<glm::vec4>::to_json(v);
    for (const auto& [id, v] : m.texture_offsets()) offsets[material_name(id)] = FieldCodec<glm::vec2>::to_json(v);
    for (std::int32_t id : m.keywords()) keywords.push_back(material_name(id));
    j["floats"] = floats;
    j["colors"] = colors;
    j["texture_offsets"] = offsets;
    j["keywords"] = keywords;
    return j;
}

// Cached under the requested name, even if the file gives the material another. A failed load is
// not cached, so the next call tries again.
MaterialRef MaterialLibrary::find(std::string_view name, std::string* error) {
    if (auto it = materials_.find(name); it != materials_.end()) return it->second;
    std::string file, e;
    Json j;
    Material m;
    if (read_json_asset(engine_, "materials", name, "material", j, file, e)) {
        if (parse_material(j, name, m, e)) return materials_[std::string(name)] = std::make_shared<Material>(m);
        e = file + ": " + e;
    }
    if (error) *error = e;
    return nullptr;
}

// A ref handed out earlier keeps the replaced material alive and unchanged.
MaterialRef MaterialLibrary::add(const Material& m) { return materials_[m.name()] = std::make_shared<Material>(m); }

bool FieldCodec<MaterialRef>::from_json(MaterialRef& m, const Json& j, LoadContext& ctx, std::string& error) {
    if (!j.is_object()) {
        const char* what = "a material (or a material object)";
        return read_asset_name(m, j, what, error, [&](const std::string& name, std::string* why) {
            return ctx.engine().system<MaterialLibrary>().find(name, why);
        });
    }
    // An inline material belongs to this field alone: it is not added to the library, so no later
    // find returns it.
    Material inline_material;
    if (!parse_material(j, "", inline_material, error)) return false;
    m = std::make_shared<Material>(inline_material);
    return true;
}

bool FieldCodec<const Shader*>::from_json(const Shader*& s, const Json& j, LoadContext&, std::string& error) {
    if (j.is_null()) return s = nullptr, true;
    const Shader* found = j.is_string() ? find_shader(j.get<std::string>()) : nullptr;
    if (!found) return error = unknown_shader(j), false;
    s = found;
    return true;
}

}  // namespace qx
