/*
 * Turns scene and prefab JSON into game objects. A SceneBuilder makes two passes over one
 * document: it builds objects and components from a task stack, noting components and overrides as
 * it goes, then sets the noted fields. SceneFileLoader feeds it a scene's top-level objects in
 * budgeted steps below the world's staging holder: begin checks the document, advance runs until
 * ready_, and commit installs the settings and hands the objects over. Destroying an uncommitted
 * loader frees the staged objects and rolls shared scene state back. Prefabs use the same builder
 * in one call, below the template holder.
 */
#include "platform/scene_file.hpp"

#include <cmath>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <unordered_map>

#include "platform/asset_file.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

// Builds objects from JSON, first their tree and components, then (once every object of the
// file exists) their fields, so references may point forwards.
class SceneBuilder : public LoadContext {
public:
    // prefab_root_holder is tested for null and not kept: a non-null one makes find_object resolve
    // paths from the prefab's root instead of the scene's top-level objects.
    SceneBuilder(Engine& engine, std::string file, GameObject* prefab_root_holder)
        : engine_(engine), file_(std::move(file)), prefab_mode_(prefab_root_holder != nullptr) {}

    // The object with its children (and theirs) in one go; where names it in messages until it
    // exists.
    GameObject* build(const Json& j, Transform* parent, const std::string& where);
    // Builds the object alone; its children wait for build_next, one object a call, depth first
    // in file order. built() is the object even when its own keys failed.
    GameObject* begin_object(const Json& j, Transform* parent, const std::string& where);
    // Needs building() to be true, since it takes the last task unchecked. On failure the
    // remaining tasks are dropped, so building() turns false.
    bool build_next();
    bool building() const { return !tasks_.empty(); }
    GameObject* built() const { return built_; }
    // The objects the last begin_object made: a prefab instance's are all of the prefab's.
    std::size_t made() const { return made_; }
    // Fields of the built components, then the overrides: budget of them from cursor on.
    std::size_t field_work() const { return components_.size() + overrides_.size(); }
    // Start with cursor at 0 and pass the same variable back until it equals field_work(). Begin
    // after the last object is built: overrides are indexed after the components, so a component
    // added later would shift them.
    bool apply_fields(std::size_t& cursor, std::size_t budget);
    bool apply_fields() {
        std::size_t cursor = 0;
        return apply_fields(cursor, field_work());
    }
    // Adds to scene_roots_ without clearing it, so a second call with the same roots would make
    // each name look ambiguous. The keys are views of the objects' own name strings: renaming an
    // object while the builder is in use would leave its key dangling.
    void set_scene_roots(const std::vector<GameObject*>& roots) {
        for (GameObject* root : roots) scene_roots_[root->name].push_back(&root->transform());
    }
    void set_prefab_root(GameObject* root) { prefab_root_ = root; }
    const std::string& error() const { return error_; }

    GameObject* find_object(std::string_view path, std::string& error) override;
    GameObject* find_template(std::string_view name, std::string& error) override {
        return engine_.prefab(name, &error);
    }
    Engine& engine() override { return engine_; }
    // Valid while set_field is reading a field, because it dereferences the component and uses the
    // label recorded there. The text registered is the object's path, a colon and "Type.field".
    std::uint32_t origin() override {
        return ObjectTable::instance().add_origin(origin_component_->game_object().path() + ":" + origin_label_);
    }

private:
    // A component made in the first pass and its entry in the document, read in the second. json
    // points into the document, which must therefore outlive the builder's work and keep its
    // elements in place.
    struct PendingComponent {
        Component* component;
        const Json* json;
    };
    // One entry of a "set" object. The key is copied, while value points into the document like
    // PendingComponent's json.
    struct PendingOverride {
        GameObject* instance;
        std::string key;
        const Json* value;
    };
    // A child still to build. Its parent's path names it in messages, worked out only then: a
    // path per child would cost time as deep as the file nests.
    struct Task {
        const Json* json;
        Transform* parent;
        std::size_t index;  // among its parent's children
    };
    using Named = std::unordered_map<std::string_view, std::vector<Transform*>>;

    // Keeps the first message, which is closest to the cause, and drops later ones. It returns
    // false so that a caller can report and leave in one statement.
    bool fail(const std::string& where, const std::string& what) {
        if (error_.empty()) error_ = file_ + ": " + where + ": " + what;
        return false;
    }
    // Messages name an object by its path, worked out only when there is something to say.
    bool fail(const GameObject& go, const std::string& what) { return error_.empty() ? fail(go.path(), what) : false; }
    // Shared by top-level objects and children. where is a function so that the text is put
    // together just for a failure that happens before the object exists; after that, messages use
    // the object's path.
    GameObject* build_one(const Json& j, Transform* parent, const std::function<std::string()>& where);
    bool apply_common(GameObject& go, const Json& j);
    bool place(GameObject& go, std::string_view key, const Json& value);  // position, rotation or scale
    bool add_components(GameObject& go, const Json& list);
    bool set_field(Component& c, const std::string& field, const Json& value);
    bool apply_override(const PendingOverride& o);
    // The one object at path below these, or null with error saying why: none, or more than
    // one of a name (a reference must not depend on which of two comes first).
    Transform* find_unique(const Named& top, std::string_view path, std::string_view within, std::string& error);
    // The list for a transform is taken at the first look and not refreshed, so children attached
    // afterwards would not be found. That is why lookups wait until the whole tree stands.
    const Named& children_of(const Transform& t);

    Engine& engine_;
    std::string file_;
    bool prefab_mode_;
    GameObject* prefab_root_ = nullptr;
    Named scene_roots_;
    std::unordered_map<const Transform*, Named> children_;  // by name, made when first looked in
    std::vector<PendingComponent> components_;
    std::vector<PendingOverride> overrides_;
    std::vector<Task> tasks_;  // children still to build, the next one last
    GameObject* built_ = nullptr;
    // Objects made by the last build step: 1, or the size of the cloned tree for a prefab
    // instance. advance charges it to the budget.
    std::size_t made_ = 0;
    std::string error_;
    const Component* origin_component_ = nullptr;
    std::string origin_label_;
};

namespace {
// build_one's unknown-key message spells these keys out again, so a key added here belongs there
// too. The transparent comparison lets lookups take other string types without making a
// std::string.
const std::set<std::string, std::less<>> object_keys = {"name", "tag", "layer", "active", "position", "rotation",
                                                        "scale", "children", "components", "prefab", "set"};


// Settings the scene keeps for its modules are small tables; none nests this deep.
constexpr std::size_t max_setting_depth = 32;

// Counts t itself and everything below it: an object with two childless children gives 3. The
// explicit stack keeps a deep tree from using up the call stack.
std::size_t count_objects(const Transform& t) {
    std::size_t n = 0;
    std::vector<const Transform*> todo{&t};
    while (!todo.empty()) {
        const Transform* at = todo.back();
        todo.pop_back();
        ++n;
        todo.insert(todo.end(), at->children().begin(), at->children().end());
    }
    return n;
}

// A scene's work for its progress: one unit per object and one per component.
std::size_t count_work(const Json& objects) {
    // An object with two components and one bare child counts 1 + 2 + 1 = 4. A prefab instance
    // counts as one object however large its prefab is, and overrides are not counted, so the
    // total is an estimate that the work done can exceed.
    std::size_t n = 0;
    std::vector<const Json*> lists{&objects};
    while (!lists.empty()) {
        const Json& list = *lists.back();
        lists.pop_back();
        for (const Json& o : list) {
            // Malformed entries are passed over here because the build reports them with a proper
            // message.
            if (!o.is_object()) continue;
            ++n;
            if (auto it = o.find("components"); it != o.end() && it->is_array()) n += it->size();
            if (auto it = o.find("children"); it != o.end() && it->is_array()) lists.push_back(&*it);
        }
    }
    return n;
}

}  // namespace

// Returns null if any descendant fails, although the top object may already stand below parent.
// Nothing is freed here; that is left to the caller.
GameObject* SceneBuilder::build(const Json& j, Transform* parent, const std::string& where) {
    GameObject* go = begin_object(j, parent, where);
    while (go && building()) {
        if (!build_next()) return nullptr;
    }
    return go;
}

bool SceneBuilder::build_next() {
    // Taken by value before the pop, because build_one pushes the new object's children onto
    // tasks_ and may move the vector's storage.
    const Task task = tasks_.back();
    tasks_.pop_back();
    // Names the child by its parent's path and its own name, or by its position if it has no
    // usable name: the third nameless child of "Base" becomes "Base/children[2]".
    const auto label = [&] {
        const Json& c = *task.json;
        const bool named = c.is_object() && c.contains("name") && c["name"].is_string();
        return task.parent->game_object().path() + "/" +
               (named ? c["name"].get<std::string>() : "children[" + std::to_string(task.index) + "]");
    };
    if (build_one(*task.json, task.parent, label)) return true;
    // The siblings and cousins still waiting are given up, so a loop on building() ends instead of
    // going on with a broken tree.
    tasks_.clear();
    return false;
}

GameObject* SceneBuilder::begin_object(const Json& j, Transform* parent, const std::string& where) {
    return build_one(j, parent, [&] { return where; });
}

GameObject* SceneBuilder::build_one(const Json& j, Transform* parent, const std::function<std::string()>& where) {
    // Cleared first, so that after a failure built() tells the two cases apart: null if no object
    // was made, otherwise the half-built object that has to be freed.
    built_ = nullptr;
    made_ = 1;
    if (!j.is_object()) return fail(where(), "expected an object, got " + json_kind(j)), nullptr;
    // Unknown keys are refused before anything is created, so a misspelt key gives an error rather
    // than being silently ignored.
    for (const auto& [key, value] : j.items()) {
        if (!object_keys.count(key)) return fail(where(), key + ": unknown key (expected one of name, tag, layer, active, position, rotation, scale, children, components, prefab, set)"), nullptr;
    }
    std::string name;
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty())
            return fail(where(), "name: expected a non-empty text, got " + json_kind(j["name"])), nullptr;
        name = j["name"].get<std::string>();
        // A slash separates the parts of a path, so find_unique could not reach an object with one
        // in its name.
        if (name.find('/') != std::string::npos) return fail(where(), "name: \"" + name + "\" may not contain a slash"), nullptr;
    }
    GameObject* go = nullptr;
    if (j.contains("prefab")) {
        if (!j["prefab"].is_string()) return fail(where(), "prefab: expected a prefab name, got " + json_kind(j["prefab"])), nullptr;
        std::string err;
        GameObject* tmpl = engine_.prefab(j["prefab"].get<std::string>(), &err);
        if (!tmpl) return fail(where(), "prefab: " + err), nullptr;
        // The clone brings the template's whole tree, and the keys of this entry are then applied
        // on top. The name is optional here, unlike for a plain object: without one the clone's
        // name is left alone.
        go = &engine_.world().clone(*tmpl, parent);
        if (!name.empty()) go->name = name;
        // Counted before this entry's own children are built, since each of those is charged in a
        // step of its own.
        made_ = count_objects(go->transform());
    } else {
        if (name.empty()) return fail(where(), "name: every object needs one"), nullptr;
        go = &engine_.create_object(name, parent);
    }
    // Set before the remaining keys are read, so that a failure in any of them still leaves the
    // caller a way to reach the object.
    built_ = go;
    if (!apply_common(*go, j)) return nullptr;
    if (j.contains("components") && !add_components(*go, j["components"])) return nullptr;
    if (j.contains("set")) {
        if (!j["set"].is_object()) return fail(*go, "set: expected an object of \"child/path:Type.field\": value"), nullptr;
        if (!j.contains("prefab")) return fail(*go, "set: only a prefab instance takes overrides"), nullptr;
        // Put off to the second pass because an override may name a part or a component that does
        // not exist yet, such as a child listed in this same entry.
        for (const auto& [key, value] : j["set"].items()) overrides_.push_back({go, key, &value});
    }
    if (j.contains("children")) {
        const Json& children = j["children"];
        if (!children.is_array()) return fail(*go, "children: expected a list of objects"), nullptr;
        // Pushed backwards because the last task is taken first. With children A and B, B goes in
        // before A; A is popped, its own children land above B, and so the order is depth first as
        // in the file. Nesting uses tasks_ rather than the call stack. The test precedes the
        // decrement, so an empty list pushes nothing and the unsigned index does not wrap.
        for (std::size_t i = children.size(); i-- > 0;) tasks_.push_back({&children[i], &go->transform(), i});
    }
    return go;
}

// Runs after cloning as well as after creating, so a prefab instance may replace its tag, layer,
// active flag and place. Keys that are absent leave the object as it is.
bool SceneBuilder::apply_common(GameObject& go, const Json& j) {
    if (j.contains("tag")) {
        if (!j["tag"].is_string() || j["tag"].get<std::string>().empty()) return fail(go, "tag: expected a non-empty text");
        go.set_tag(j["tag"].get<std::string>());
    }
    if (j.contains("layer")) {
        if (!j["layer"].is_string()) return fail(go, "layer: expected a layer name, got " + json_kind(j["layer"]));
        // The layer is registered with the engine right here, not at commit. A negative result
        // means there is no room.
        int layer = engine_.add_layer(j["layer"].get<std::string>());
        if (layer < 0) return fail(go, "layer: no room for another layer (32 at most)");
        go.layer = layer;
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) return fail(go, "active: expected true or false, got " + json_kind(j["active"]));
        go.set_active(j["active"].get<bool>());  // below the staging holder: no hooks run yet
    }
    // Applied in this order whatever the order in the file. The parents have had their own place
    // by now, since a child's task is queued only after its parent's keys are applied, so the
    // checks in place see their poses.
    for (const char* key : {"position", "rotation", "scale"}) {
        if (j.contains(key) && !place(go, key, j[key])) return false;
    }
    return true;
}

// Sets one local part of the transform, for the object's own keys in the first pass and for
// "Transform" overrides in the second. False means that the error is recorded.
bool SceneBuilder::place(GameObject& go, std::string_view key, const Json& v) {
    LoadContext& ctx = *this;
    Transform& t = go.transform();
    const std::string at(key);
    if (key == "position") {
        glm::vec3 p;
        if (std::string e; !FieldCodec<glm::vec3>::from_json(p, v, ctx, e)) return fail(go, at + ": " + e);
        // Stored before the check, because the world position can be asked for only once the local
        // one is in. A failure leaves the bad value behind, and the load fails with it.
        t.set_local_position(p);
        // Each number may fit while the sum with its parents' places does not.
        if (!finite(t.position())) return fail(go, at + ": with its parents' places it lies at no finite place");
    } else if (key == "rotation") {
        glm::quat r;
        if (std::string e; !FieldCodec<glm::quat>::from_json(r, v, ctx, e)) return fail(go, at + ": " + e);
        t.set_local_rotation(r);
    } else {
        glm::vec3 s;
        std::string e;
        // A scale may be a single number, which is read into s.x and then copied to all three
        // axes: 2 becomes (2, 2, 2).
        const bool read = v.is_number() ? FieldCodec<float>::from_json(s.x, v, ctx, e) : FieldCodec<glm::vec3>::from_json(s, v, ctx, e);
        if (!read) return fail(go, at + ": " + e);
        if (v.is_number()) s = glm::vec3(s.x);
        // A flat or mirrored object has no sensible colliders, and the physics cannot size one.
        if (!check_limits(v, {.lo = 0, .above = true}, e)) return fail(go, at + ": " + e);
        t.set_local_scale(s);
        // Scales multiply down the tree, so values that each fit can overflow together: 1e30 below
        // a parent of 1e30 would need 1e60, far beyond a float.
        if (!finite(t.lossy_scale())) return fail(go, at + ": with its parents' scales it is too large for a number");
    }
    return true;
}

// Creates the components in list order and queues their entries. Their fields wait for
// apply_fields because a reference among them may name an object further on in the file.
bool SceneBuilder::add_components(GameObject& go, const Json& list) {
    if (!list.is_array()) return fail(go, "components: expected a list");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Json& cj = list[i];
        std::string at = "components[" + std::to_string(i) + "]";
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
            return fail(go, at + ": expected an object with a \"type\"");
        std::string type_name = cj["type"].get<std::string>();
        const TypeInfo* type = engine_.registry().find(type_name);
        if (!type) return fail(go, at + ": unknown component type \"" + type_name + "\"");
        // Checked by name ahead of the creation step, as a second Transform would contradict the
        // one the object was made with.
        if (type_name == "Transform") return fail(go, at + ": every object has its Transform already");
        if (!type->create) return fail(go, at + ": the component type " + type_name + " cannot be placed in a scene");
        Component* c = type->create(go);
        components_.push_back({c, &cj});
    }
    return true;
}

// The component needs a registered type, as its description is read without a null check.
// Components come here from a registry entry's create or from apply_override, which matches on
// that description.
bool SceneBuilder::set_field(Component& c, const std::string& field, const Json& value) {
    const TypeInfo& type = *c.type_info();
    std::string label = type.name + "." + field;
    // "enabled" belongs to every component rather than to a type's field list, so it is handled
    // ahead of the lookup and takes precedence over a field of that name.
    if (field == "enabled") {
        if (!value.is_boolean()) return fail(c.game_object(), label + ": expected true or false, got " + json_kind(value));
        c.set_enabled(value.get<bool>());
        return true;
    }
    const FieldInfo* f = type.field(field);
    if (!f) return fail(c.game_object(), label + ": " + type.name + " has no such field");
    // Recorded before from_json, which receives this builder as its context and may call origin()
    // while it reads the value.
    origin_component_ = &c;
    origin_label_ = label;
    if (std::string e; !f->from_json(c, value, *this, e)) return fail(c.game_object(), label + ": " + e);
    return true;
}

// One cursor runs over two lists. With 3 components and 2 overrides, 0 to 2 are components and 3
// is overrides_[0]. Overrides come last, so one that hits a component from the instance's own list
// replaces the value given there. A component costs one unit however many fields it has. On
// failure the cursor stays at the failing entry, and fields set before it stay set.
bool SceneBuilder::apply_fields(std::size_t& cursor, std::size_t budget) {
    for (const std::size_t end = std::min(field_work(), cursor + budget); cursor < end; ++cursor) {
        if (cursor < components_.size()) {
            const PendingComponent& p = components_[cursor];
            for (const auto& [key, value] : p.json->items()) {
                // "type" was used up when the component was created; every other key has to be a
                // field or "enabled".
                if (key != "type" && !set_field(*p.component, key, value)) return false;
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
    // The path ends at the last colon and the dot is looked for after it, so object names may
    // contain dots and colons. "Body/Arm.L:Light.range" splits into the path "Body/Arm.L", the
    // type "Light" and the field "range".
    auto dot = o.key.find('.', colon == std::string::npos ? 0 : colon);
    if (colon == std::string::npos || dot == std::string::npos)
        return fail(*o.instance, "set: \"" + o.key + "\": expected \"child/path:Type.field\"");
    std::string path = o.key.substr(0, colon);
    std::string type_name = o.key.substr(colon + 1, dot - colon - 1);
    std::string field = o.key.substr(dot + 1);
    std::string error;
    Transform* t = path.empty() ? &o.instance->transform()
                                : find_unique(children_of(o.instance->transform()), path, "below this instance", error);
    if (!t) return fail(*o.instance, "set: \"" + o.key + "\": " + error);
    if (type_name == "Transform") {
        // Places a part of the instance: its local position, rotation or scale.
        if (field != "position" && field != "rotation" && field != "scale")
            return fail(*o.instance, "set: \"" + o.key + "\": a Transform takes position, rotation or scale");
        // Uses the same parsing and checks as an object's own keys, so a scale given here may be a
        // single number too.
        return place(t->game_object(), field, *o.value);
    }
    Component* target = nullptr;
    // The first component whose type has exactly this name is taken: a base type's name does not
    // match, and further components of the same type cannot be addressed.
    for (const auto& c : t->game_object().components()) {
        if (c->type_info() && c->type_info()->name == type_name) {
            target = c.get();
            break;
        }
    }
    if (!target) return fail(*o.instance, "set: \"" + o.key + "\": \"" + t->game_object().path() + "\" has no " + type_name);
    return set_field(*target, field, *o.value);
}

// Fills the entry on the first request for t. References handed out stay valid while children_
// grows, because unordered_map does not move its elements; find_unique depends on that as it walks
// down.
const SceneBuilder::Named& SceneBuilder::children_of(const Transform& t) {
    auto [it, fresh] = children_.try_emplace(&t);
    if (fresh) {
        for (Transform* c : t.children()) it->second[c->game_object().name].push_back(c);
    }
    return it->second;
}

// Resolves one path part per turn. For "Tower/Door" it looks up "Tower" in top, moves start to 6
// and looks up "Door" among Tower's children. A repeated name is an error only on a level the path
// passes through; elsewhere it does no harm.
Transform* SceneBuilder::find_unique(const Named& top, std::string_view path, std::string_view within, std::string& error) {
    const Named* level = &top;
    Transform* at = nullptr;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = path.find('/', start);
        const std::string_view part =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const auto it = level->find(part);
        if (it == level->end()) {
            error = "no object \"" + std::string(path) + "\" " + std::string(within);
            return nullptr;
        }
        if (it->second.size() > 1) {
            error = "the path \"" + std::string(path) + "\" is not unique: " + std::to_string(it->second.size()) +
                    " objects are named \"" + std::string(part) + "\" " +
                    (at ? "below \"" + at->game_object().path() + "\"" : std::string(within));
            return nullptr;
        }
        at = it->second.front();
        if (slash == std::string_view::npos) return at;
        start = slash + 1;
        // From here on at is set, so an ambiguity further down is reported as below that object
        // instead of with the caller's wording.
        level = &children_of(*at);
    }
}

// Resolves a reference met while fields are read. In a scene the first part is a top-level object
// of the file being loaded, as scene_roots_ holds just the staged ones; objects already in the
// world are not searched.
GameObject* SceneBuilder::find_object(std::string_view path, std::string& error) {
    if (prefab_mode_) {
        // Inside a prefab, paths start at the prefab's root: "." is the root itself.
        if (path == ".") return prefab_root_;
        if (!prefab_root_) {
            error = "no object \"" + std::string(path) + "\" inside this prefab";
            return nullptr;
        }
        Transform* t = find_unique(children_of(prefab_root_->transform()), path, "inside this prefab", error);
        return t ? &t->game_object() : nullptr;
    }
    Transform* t = find_unique(scene_roots_, path, "in this scene", error);
    return t ? &t->game_object() : nullptr;
}

// The mark is taken before anything is loaded, so that an abandoned load can return the shared
// scene state to this point.
SceneFileLoader::SceneFileLoader(Engine& engine) : engine_(engine), before_(engine.scenes().mark()) {}

// After a commit the objects belong to the world and nothing is undone. Otherwise the staged trees
// are freed first and the state rolled back after them; references whose object is already gone
// are skipped.
SceneFileLoader::~SceneFileLoader() {
    if (committed_) return;
    std::vector<GameObject*> tops;
    for (const auto& ref : staged_) {
        if (GameObject* go = ref.get()) tops.push_back(go);
    }
    engine_.world().free_objects(tops);
    engine_.scenes().roll_back(before_);
}

// Moves the mark forward, so abandoning the load later keeps what has been added up to now.
void SceneFileLoader::keep_shared_additions() { before_ = engine_.scenes().mark(); }

// Loads in one call, with a budget that does not run out. The objects are still staged afterwards
// and need commit to enter the world.
bool SceneFileLoader::stage(const std::string& file, std::string& error) {
    Json j;
    return read_json_file(file, j, error) && begin(std::move(j), file, error) && advance(SIZE_MAX, error);
}

bool SceneFileLoader::stage_text(const std::string& text, const std::string& name, std::string& error) {
    Json j;
    return parse_json_text(text, name, j, error) && begin(std::move(j), name, error) && advance(SIZE_MAX, error);
}

// Must succeed before advance is called, since builder_ is made at its end. The document moves
// into doc_ first because the builder will hold pointers into it.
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
    // A missing section is filled in as empty, so the code after this can index both without
    // testing for them.
    if (!doc_.contains("settings")) doc_["settings"] = Json::object();
    if (!doc_["settings"].is_object()) {
        error = file + ": settings: expected an object";
        return false;
    }
    // The result waits in parsed_settings_ until commit, leaving the current scene's settings in
    // force while the new one loads.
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

// Does up to budget units of work. True means no error, not that loading is finished: ready_ tells
// that. A single step may overshoot, as one prefab instance is cloned whole, and a budget of 0
// does nothing.
bool SceneFileLoader::advance(std::size_t budget, std::string& error) {
    const Json& objects = doc_["objects"];
    SceneBuilder& builder = *builder_;
    while (!ready_ && budget > 0) {
        // Waiting children go ahead of the next top-level object, which completes each tree before
        // another begins.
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
            // Progress gains one unit for the entry, matching count_work, while the budget pays
            // for the objects made. A 50-object prefab with 20 units left uses up all 20; the min
            // keeps the unsigned budget from wrapping.
            ++done_work_;
            budget -= std::min(budget, builder.made());
            continue;
        }
        // Reached once every object stands. The flag limits this to one run, however many calls
        // the fields take.
        if (!fields_started_) {
            std::vector<GameObject*> roots;
            for (const auto& ref : staged_) roots.push_back(ref.get());
            builder.set_scene_roots(roots);
            fields_started_ = true;
        }
        const std::size_t before = field_cursor_;
        if (!builder.apply_fields(field_cursor_, budget)) return error = builder.error(), false;
        done_work_ += field_cursor_ - before;
        budget -= field_cursor_ - before;
        // Also ends a scene without any components or overrides: the cursor and field_work() are
        // then both 0.
        if (field_cursor_ == builder.field_work()) ready_ = true;
    }
    return true;
}

// Stays at 0.99 or less until ready_, because overrides add to the work done but not to the total:
// a total of 4 with 3 overrides reaches 7 / 4. A total of 0 reports 0 until the load is ready.
float SceneFileLoader::progress() const {
    if (ready_) return 1;
    return total_work_ ? std::min(0.99f, static_cast<float>(done_work_) / static_cast<float>(total_work_)) : 0;
}

// Expects advance to have finished, and does not check it. The flag is set first so that the
// destructor leaves the objects alone. The settings are stored and the systems told before the
// objects are handed over, so whatever adopt sets off finds the new scene's settings.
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

// Builds and fills the prefab in one call and returns its root, which stays below the template
// holder. Null means that error is set. The document is declared ahead of the builder and so
// outlives the pointers the builder keeps into it.
GameObject* SceneFileLoader::load_prefab(Engine& engine, const std::string& file, std::string& error) {
    Json j;
    if (!read_json_file(file, j, error)) return nullptr;
    SceneBuilder builder(engine, file, &engine.template_holder());
    std::string where = j.is_object() && j.contains("name") && j["name"].is_string() ? j["name"].get<std::string>() : "(root)";
    GameObject* root = builder.build(j, &engine.template_holder().transform(), where);
    if (root) {
        // Needed before apply_fields, because references in the fields are resolved from this
        // root.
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

// Stops at the first bad key with error set, leaving out partly filled. Keys it does not know are
// not errors but are stored in extra under their own names.
bool parse_scene_settings(Engine& engine, const Json& j, SceneSettings& out, std::string& error) {
    // The field codecs ask for a context, but settings stand apart from any object, so both
    // lookups refuse and the origin is 0.
    struct Dummy : LoadContext {
        Engine& e;
        explicit Dummy(Engine& en) : e(en) {}
        GameObject* find_object(std::string_view, std::string& err) override { return err = "not here", nullptr; }
        GameObject* find_template(std::string_view, std::string& err) override { return err = "not here", nullptr; }
        Engine& engine() override { return e; }
        std::uint32_t origin() override { return 0; }
    } ctx(engine);
    // Starts from the defaults, so a key left out gets its default and not a value from an earlier
    // parse.
    out = SceneSettings{};
    for (const auto& [key, value] : j.items()) {
        std::string e;
        // The codecs' results are not looked at here; a failure shows as text in e, which is
        // tested once after the chain for all the keys.
        if (key == "sky_top") FieldCodec<glm::vec4>::from_json(out.sky_top, value, ctx, e);
        else if (key == "sky_horizon") FieldCodec<glm::vec4>::from_json(out.sky_horizon, value, ctx, e);
        else if (key == "ambient") FieldCodec<glm::vec4>::from_json(out.ambient, value, ctx, e);
        else if (key == "gravity") FieldCodec<glm::vec3>::from_json(out.gravity, value, ctx, e);
        else if (key == "layers") {
            // Names are registered with the engine straight away, in list order, while the other
            // settings wait in out.
            if (!value.is_array()) e = "expected a list of layer names";
            for (const auto& l : value) {
                if (!l.is_string() || engine.add_layer(l.get<std::string>()) < 0) e = "expected layer names (32 at most)";
            }
        } else if (json_depth(value) > max_setting_depth) {
            e = "nested deeper than " + std::to_string(max_setting_depth) + " levels";
        } else {
            out.extra[key] = value;  // a copy, which recurses as deep as the value nests
        }
        if (!e.empty()) {
            error = key + ": " + e;
            return false;
        }
    }
    return true;
}

}  // namespace qx
