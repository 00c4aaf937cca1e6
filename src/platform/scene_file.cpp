#include "platform/scene_file.hpp"

#include <fstream>
#include <set>
#include <sstream>

#include "platform/asset_file.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

// Builds objects from JSON, first their tree and components, then (once every object of the
// file exists) their fields, so references may point forwards.
class SceneBuilder : public LoadContext {
public:
    SceneBuilder(Engine& engine, std::string file, GameObject* prefab_root_holder)
        : engine_(engine), file_(std::move(file)), prefab_mode_(prefab_root_holder != nullptr) {}

    // The object with its children (and theirs) in one go.
    GameObject* build(const Json& j, Transform* parent, const std::string& where);
    // Builds the object alone; its children wait for build_next, one object a call, in the
    // order build would make them. built() is the object even when its own keys failed.
    GameObject* begin_object(const Json& j, Transform* parent, const std::string& where);
    bool build_next();
    bool building() const { return !tasks_.empty(); }
    GameObject* built() const { return built_; }
    // The objects the last begin_object made: a prefab instance's are all of the prefab's.
    std::size_t made() const { return made_; }
    // Fields of the built components, then the overrides: budget of them from cursor on.
    std::size_t field_work() const { return components_.size() + overrides_.size(); }
    bool apply_fields(std::size_t& cursor, std::size_t budget);
    bool apply_fields() {
        std::size_t cursor = 0;
        return apply_fields(cursor, field_work());
    }
    void set_scene_roots(std::vector<GameObject*> roots) { scene_roots_ = std::move(roots); }
    void set_prefab_root(GameObject* root) { prefab_root_ = root; }
    const std::string& error() const { return error_; }

    GameObject* find_object(std::string_view path, std::string& error) override;
    GameObject* find_template(std::string_view name, std::string& error) override {
        return engine_.prefab(name, &error);
    }
    Engine& engine() override { return engine_; }
    std::uint32_t origin() override { return ObjectTable::instance().add_origin(origin_); }

private:
    struct PendingComponent {
        Component* component;
        const Json* json;
        std::string where;
    };
    struct PendingOverride {
        GameObject* instance;
        std::string key;
        const Json* value;
        std::string where;
    };
    struct Task {
        const Json* json;
        Transform* parent;
        std::string where;
    };
    bool apply_override(const PendingOverride& o);
    bool fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = file_ + ": " + where + ": " + what;
        return false;
    }
    bool apply_common(GameObject& go, const Json& j, const std::string& where);
    bool add_components(GameObject& go, const Json& list, const std::string& where);
    bool set_field(Component& c, const std::string& field, const Json& value, const std::string& where);

    Engine& engine_;
    std::string file_;
    bool prefab_mode_;
    GameObject* prefab_root_ = nullptr;
    std::vector<GameObject*> scene_roots_;
    std::vector<PendingComponent> components_;
    std::vector<PendingOverride> overrides_;
    std::vector<Task> tasks_;  // children still to build, the next one last
    GameObject* built_ = nullptr;
    std::size_t made_ = 0;
    std::string error_;
    std::string origin_;
};

namespace {
const std::set<std::string, std::less<>> object_keys = {"name", "tag", "layer", "active", "position", "rotation",
                                                        "scale", "children", "components", "prefab", "set"};

std::size_t count_objects(const Transform& t) {
    std::size_t n = 1;
    for (const Transform* child : t.children()) n += count_objects(*child);
    return n;
}

// A scene's work for its progress: one unit per object and one per component.
std::size_t count_work(const Json& objects) {
    std::size_t n = 0;
    for (const Json& o : objects) {
        if (!o.is_object()) continue;
        ++n;
        if (auto it = o.find("components"); it != o.end() && it->is_array()) n += it->size();
        if (auto it = o.find("children"); it != o.end() && it->is_array()) n += count_work(*it);
    }
    return n;
}

}  // namespace

GameObject* SceneBuilder::build(const Json& j, Transform* parent, const std::string& where) {
    GameObject* go = begin_object(j, parent, where);
    while (go && building()) {
        if (!build_next()) return nullptr;
    }
    return go;
}

bool SceneBuilder::build_next() {
    Task task = std::move(tasks_.back());
    tasks_.pop_back();
    if (begin_object(*task.json, task.parent, task.where)) return true;
    tasks_.clear();
    return false;
}

GameObject* SceneBuilder::begin_object(const Json& j, Transform* parent, const std::string& where) {
    built_ = nullptr;
    made_ = 1;
    if (!j.is_object()) return fail(where, "expected an object, got " + json_kind(j)), nullptr;
    for (const auto& [key, value] : j.items()) {
        if (!object_keys.count(key)) return fail(where, key + ": unknown key (expected one of name, tag, layer, active, position, rotation, scale, children, components, prefab, set)"), nullptr;
    }
    std::string name;
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty())
            return fail(where, "name: expected a non-empty text, got " + json_kind(j["name"])), nullptr;
        name = j["name"].get<std::string>();
        if (name.find('/') != std::string::npos) return fail(where, "name: \"" + name + "\" may not contain a slash"), nullptr;
    }
    GameObject* go = nullptr;
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) return fail(where, "prefab: expected a prefab name, got " + json_kind(j["prefab"])), nullptr;
        std::string err;
        GameObject* tmpl = engine_.prefab(j["prefab"].get<std::string>(), &err);
        if (!tmpl) return fail(where, "prefab: " + err), nullptr;
        go = &engine_.world().clone(*tmpl, parent);
        if (!name.empty()) go->name = name;
        made_ = count_objects(go->transform());
    } else {
        if (name.empty()) return fail(where, "name: every object needs one"), nullptr;
        go = &engine_.create_object(name, parent);
    }
    built_ = go;
    std::string path = where.starts_with("[") ? go->name : where;
    if (!apply_common(*go, j, path)) return nullptr;
    if (j.contains("components") && !add_components(*go, j["components"], path)) return nullptr;
    if (j.contains("set")) {
        if (!j["set"].is_object()) return fail(path, "set: expected an object of \"child/path:Type.field\": value"), nullptr;
        if (!j.contains("prefab")) return fail(path, "set: only a prefab instance takes overrides"), nullptr;
        for (const auto& [key, value] : j["set"].items()) overrides_.push_back({go, key, &value, path});
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) return fail(path, "children: expected a list of objects"), nullptr;
        const Json& children = j["children"];
        for (std::size_t i = children.size(); i-- > 0;) {
            const Json& child = children[i];
            std::string child_name = child.is_object() && child.contains("name") && child["name"].is_string()
                                         ? child["name"].get<std::string>()
                                         : "children[" + std::to_string(i) + "]";
            tasks_.push_back({&child, &go->transform(), path + "/" + child_name});
        }
    }
    return go;
}

bool SceneBuilder::apply_common(GameObject& go, const Json& j, const std::string& where) {
    LoadContext& ctx = *this;
    if (j.contains("tag")) {
        if (!j["tag"].is_string() || j["tag"].get<std::string>().empty()) return fail(where, "tag: expected a non-empty text");
        go.set_tag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        if (!j["layer"].is_string()) return fail(where, "layer: expected a layer name, got " + json_kind(j["layer"]));
        int layer = engine_.add_layer(j["layer"].get<std::string>());
        if (layer < 0) return fail(where, "layer: no room for another layer (32 at most)");
        go.layer = layer;
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return fail(where, "active: expected true or false, got " + json_kind(j["active"]));
        go.set_active(j["active"].get<bool>());  // below the staging holder: no hooks run yet
    }
    Transform& t = go.transform();
    if (j.contains("position")) {
        glm::vec3 p;
        if (std::string e; !FieldCodec<glm::vec3>::from_json(p, j["position"], ctx, e)) return fail(where, "position: " + e);
        t.set_local_position(p);
    }
    if (j.contains("rotation")) {
        glm::quat r;
        if (std::string e; !FieldCodec<glm::quat>::from_json(r, j["rotation"], ctx, e)) return fail(where, "rotation: " + e);
        t.set_local_rotation(r);
    }
    if (j.contains("scale")) {
        glm::vec3 s;
        if (j["scale"].is_number()) s = glm::vec3(j["scale"].get<float>());
        else if (std::string e; !FieldCodec<glm::vec3>::from_json(s, j["scale"], ctx, e)) return fail(where, "scale: " + e);
        t.set_local_scale(s);
    }
    return true;
}

bool SceneBuilder::add_components(GameObject& go, const Json& list, const std::string& where) {
    if (!list.is_array()) return fail(where, "components: expected a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        std::string at = "components[" + std::to_string(i) + "]";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return fail(where, at + ": expected an object with a \"type\"");
        std::string type_name = cj["type"].get<std::string>();
        const TypeInfo* type = engine_.registry().find(type_name);
        if (!type) return fail(where, at + ": unknown component type \"" + type_name + "\"");
        if (type_name == "Transform") return fail(where, at + ": every object has its Transform already");
        if (!type->create) return fail(where, at + ": the component type " + type_name + " cannot be placed in a scene");
        Component* c = type->create(go);
        components_.push_back({c, &cj, where});
    }
    return true;
}

bool SceneBuilder::set_field(Component& c, const std::string& field, const Json& value, const std::string& where) {
    const TypeInfo& type = *c.type_info();
    std::string label = type.name + "." + field;
    if (field == "enabled") {
        if (!value.is_boolean()) return fail(where, label + ": expected true or false, got " + json_kind(value));
        c.set_enabled(value.get<bool>());
        return true;
    }
    const FieldInfo* f = type.field(field);
    if (!f) return fail(where, label + ": " + type.name + " has no such field");
    origin_ = where + ":" + label;
    if (std::string e; !f->from_json(c, value, *this, e)) return fail(where, label + ": " + e);
    return true;
}

bool SceneBuilder::apply_fields(std::size_t& cursor, std::size_t budget) {
    for (const std::size_t end = std::min(field_work(), cursor + budget); cursor < end; ++cursor) {
        if (cursor < components_.size()) {
            const PendingComponent& p = components_[cursor];
            for (const auto& [key, value] : p.json->items()) {
                if (key != "type" && !set_field(*p.component, key, value, p.where)) return false;
            }
        } else if (!apply_override(overrides_[cursor - components_.size()])) {
            return false;
        }
    }
    return true;
}

bool SceneBuilder::apply_override(const PendingOverride& o) {
    // "Child/Path:Type.field", the path relative to the instance ("" for the instance itself).
    auto colon = o.key.rfind(':');
    auto dot = o.key.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || dot == std::string::npos)
        return fail(o.where, "set: \"" + o.key + "\": expected \"child/path:Type.field\"");
    std::string path = o.key.substr(0, colon);
    std::string type_name = o.key.substr(colon + 1, dot - colon - 1);
    std::string field = o.key.substr(dot + 1);
    Transform* t = path.empty() ? &o.instance->transform() : o.instance->transform().find(path);
    if (!t) return fail(o.where, "set: \"" + o.key + "\": no child \"" + path + "\"");
    if (type_name == "Transform") {
        // Places a part of the instance: its local position, rotation or scale.
        if (field != "position" && field != "rotation" && field != "scale")
            return fail(o.where, "set: \"" + o.key + "\": a Transform takes position, rotation or scale");
        Json wrapped{{field, *o.value}};
        return apply_common(t->game_object(), wrapped, t->game_object().path());
    }
    Component* target = nullptr;
    for (const auto& c : t->game_object().components()) {
        if (c->type_info() && c->type_info()->name == type_name) {
            target = c.get();
            break;
        }
    }
    if (!target) return fail(o.where, "set: \"" + o.key + "\": \"" + t->game_object().path() + "\" has no " + type_name);
    return set_field(*target, field, *o.value, t->game_object().path());
}

GameObject* SceneBuilder::find_object(std::string_view path, std::string& error) {
    if (prefab_mode_) {
        // Inside a prefab, paths start at the prefab's root: "." is the root itself.
        if (path == ".") return prefab_root_;
        if (Transform* t = prefab_root_ ? prefab_root_->transform().find(path) : nullptr) return &t->game_object();
        error = "no object \"" + std::string(path) + "\" inside this prefab";
        return nullptr;
    }
    std::string_view first = path.substr(0, path.find('/'));
    for (GameObject* root : scene_roots_) {
        if (root->name != first) continue;
        if (first.size() == path.size()) return root;
        if (Transform* t = root->transform().find(path.substr(first.size() + 1))) return &t->game_object();
    }
    error = "no object \"" + std::string(path) + "\" in this scene";
    return nullptr;
}

SceneFileLoader::SceneFileLoader(Engine& engine) : engine_(engine), before_(engine.scenes().mark()) {}

SceneFileLoader::~SceneFileLoader() {
    if (committed_) return;
    for (const auto& ref : staged_) {
        if (GameObject* go = ref.get()) engine_.world().free_object(*go);
    }
    engine_.scenes().roll_back(before_);
}

void SceneFileLoader::keep_shared_additions() { before_ = engine_.scenes().mark(); }

bool SceneFileLoader::stage(const std::string& file, std::string& error) {
    Json j;
    return read_json_file(file, j, error) && begin(std::move(j), file, error) && advance(SIZE_MAX, error);
}

bool SceneFileLoader::stage_text(const std::string& text, const std::string& name, std::string& error) {
    Json j;
    return parse_json_text(text, name, j, error) && begin(std::move(j), name, error) && advance(SIZE_MAX, error);
}

bool SceneFileLoader::begin(Json document, const std::string& file, std::string& error) {
    doc_ = std::move(document);
    if (!doc_.is_object()) {
        error = file + ": expected an object with \"settings\" and \"objects\"";
        return false;
    }
    for (const auto& [key, value] : doc_.items()) {
        if (key != "settings" && key != "objects") {
            error = file + ": " + key + ": unknown key (expected settings, objects)";
            return false;
        }
    }
    if (!doc_.contains("settings")) doc_["settings"] = Json::object();
    if (!doc_["settings"].is_object()) {
        error = file + ": settings: expected an object";
        return false;
    }
    if (!parse_scene_settings(engine_, doc_["settings"], parsed_settings_, error)) {
        error = file + ": settings: " + error;
        return false;
    }
    if (!doc_.contains("objects")) doc_["objects"] = Json::array();
    if (!doc_["objects"].is_array()) {
        error = file + ": objects: expected a list";
        return false;
    }
    builder_ = std::make_unique<SceneBuilder>(engine_, file, nullptr);
    total_work_ = count_work(doc_["objects"]);
    return true;
}

bool SceneFileLoader::advance(std::size_t budget, std::string& error) {
    const Json& objects = doc_["objects"];
    SceneBuilder& builder = *builder_;
    while (!ready_ && budget > 0) {
        if (builder.building() || next_object_ < objects.size()) {
            bool built = false;
            if (builder.building()) {
                built = builder.build_next();
            } else {
                const Json& o = objects[next_object_];
                std::string where = o.is_object() && o.contains("name") && o["name"].is_string()
                                        ? o["name"].get<std::string>()
                                        : "objects[" + std::to_string(next_object_) + "]";
                ++next_object_;
                built = builder.begin_object(o, &engine_.world().staging().transform(), where) != nullptr;
                // Kept even when half built, so that a failed load frees it.
                if (GameObject* go = builder.built()) staged_.emplace_back(*go);
            }
            if (!built) return error = builder.error(), false;
            ++done_work_;
            budget -= std::min(budget, builder.made());
            continue;
        }
        if (!fields_started_) {
            std::vector<GameObject*> roots;
            for (const auto& ref : staged_) roots.push_back(ref.get());
            builder.set_scene_roots(std::move(roots));
            fields_started_ = true;
        }
        const std::size_t before = field_cursor_;
        if (!builder.apply_fields(field_cursor_, budget)) return error = builder.error(), false;
        done_work_ += field_cursor_ - before;
        budget -= field_cursor_ - before;
        if (field_cursor_ == builder.field_work()) ready_ = true;
    }
    return true;
}

float SceneFileLoader::progress() const {
    if (ready_) return 1;
    return total_work_ ? std::min(0.99f, static_cast<float>(done_work_) / static_cast<float>(total_work_)) : 0;
}

void SceneFileLoader::commit() {
    committed_ = true;
    engine_.scenes().settings_ = parsed_settings_;
    engine_.systems().each([](EngineSystem& s) { s.scene_settings_loaded(); });
    std::vector<GameObject*> tops;
    for (const auto& ref : staged_) {
        if (GameObject* go = ref.get()) tops.push_back(go);
    }
    engine_.world().adopt(tops);
}

GameObject* SceneFileLoader::load_prefab(Engine& engine, const std::string& file, std::string& error) {
    Json j;
    if (!read_json_file(file, j, error)) return nullptr;
    SceneBuilder builder(engine, file, &engine.template_holder());
    std::string where = j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "(root)";
    GameObject* root = builder.build(j, &engine.template_holder().transform(), where);
    if (root) {
        builder.set_prefab_root(root);
        if (builder.apply_fields()) return root;
    }
    error = builder.error();
    // Free whatever this file built: the newest children of the template holder.
    if (!root && !engine.template_holder().transform().children().empty()) {
        root = &engine.template_holder().transform().children().back()->game_object();
    }
    if (root) engine.world().free_object(*root);
    return nullptr;
}

bool parse_scene_settings(Engine& engine, const Json& j, SceneSettings& out, std::string& error) {
    struct Dummy : LoadContext {
        Engine& e;
        explicit Dummy(Engine& en) : e(en) {}
        GameObject* find_object(std::string_view, std::string& err) override { return err = "not here", nullptr; }
        GameObject* find_template(std::string_view, std::string& err) override { return err = "not here", nullptr; }
        Engine& engine() override { return e; }
        std::uint32_t origin() override { return 0; }
    } ctx(engine);
    out = SceneSettings{};
    for (const auto& [key, value] : j.items()) {
        std::string e;
        if (key == "sky_top") FieldCodec<glm::vec4>::from_json(out.sky_top, value, ctx, e);
        else if (key == "sky_horizon") FieldCodec<glm::vec4>::from_json(out.sky_horizon, value, ctx, e);
        else if (key == "ambient") FieldCodec<glm::vec4>::from_json(out.ambient, value, ctx, e);
        else if (key == "gravity") FieldCodec<glm::vec3>::from_json(out.gravity, value, ctx, e);
        else if (key == "layers") {
            if (!value.is_array()) e = "expected a list of layer names";
            for (const auto& l : value) {
                if (!l.is_string() || engine.add_layer(l.get<std::string>()) < 0) e = "expected layer names (32 at most)";
            }
        } else {
            out.extra[key] = value;
        }
        if (!e.empty()) {
            error = key + ": " + e;
            return false;
        }
    }
    return true;
}

}  // namespace qx
