#pragma once
// The object model: game objects with a transform and components, behaviours with hooks.
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/object.hpp"
#include "platform/routine.hpp"
#include "platform/value.hpp"

namespace qx {

class Engine;
class World;
class Component;
class GameObject;
class Transform;
class Collider;
class Gui;
struct Collision;
struct TypeInfo;

// The per-frame hooks: update, late_update, fixed_update, on_gui, in the order of HookList.
inline constexpr int hook_list_count = 4;

// One entry of a per-frame hook list. Entries of one component type share a runner that calls
// the hook directly on each entry of theirs that follows in a row, so the loop pays one indirect
// call per run of a type rather than one per component and tests nothing else per component:
// an entry whose component waits for its start, or was removed, has the runner skip_hook, and
// so has the entry that ends each list.
struct HookEntry;
using HookRunner = std::size_t (*)(std::vector<HookEntry>& list, std::size_t from, Gui* gui);
struct HookEntry {
    Component* component;  // null once removed
    HookRunner run;
};
std::size_t skip_hook(std::vector<HookEntry>& list, std::size_t from, Gui* gui);
// Logs a hook's failure as an error naming the object and the type.
void hook_failed(Component& c, const char* where, const std::exception& e);

// What a component shares with every other of its C++ type: its registered description (null
// for a type never registered) and its runner for each hook list (null where it has no such
// hook). A component holds only the kind's number, which keeps it small: the hook loops walk
// the components, and each byte of theirs is a byte of cache.
struct ComponentKind {
    const TypeInfo* type = nullptr;
    const HookRunner* runners = nullptr;
};
namespace detail {
inline constexpr std::size_t max_component_kinds = 4096;
// Never moves or shrinks: kind 0 is the null kind, and a kind once made stays as it was.
extern ComponentKind component_kinds[max_component_kinds];
std::uint16_t make_component_kind(const TypeInfo* type, const HookRunner* runners);
}  // namespace detail

class Component : public Object {
public:
    GameObject& game_object() const { return *game_object_; }
    Transform& transform() const;
    Engine& engine() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool compare_tag(std::string_view tag) const;

    // The registered type, or null for a type that was never registered.
    const TypeInfo* type_info() const { return detail::component_kinds[kind_].type; }
    std::string_view type_name() const;

    // The component's own switch; it can be true while the object is inactive and on_enable has
    // not run.
    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    // Enabled and on an object that is active in the hierarchy.
    bool is_active_and_enabled() const { return live_; }

    template <class T>
    T* get_component() const;

    // Hooks do nothing unless overridden. Of these, update, late_update, fixed_update and on_gui
    // are the ones hook_mask tracks; a new per-frame hook needs a bit there as well.
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void fixed_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_trigger_enter(Collider&) {}
    virtual void on_trigger_stay(Collider&) {}
    virtual void on_trigger_exit(Collider&) {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_particle_collision(GameObject&) {}
    virtual void on_gui(Gui&) {}

    // Components of one size lie together in slabs, so the per-frame loops walk memory in
    // order rather than hop across the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t size, std::align_val_t align) noexcept {
        ::operator delete(p, size, align);
    }

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    GameObject* game_object_ = nullptr;
    std::uint16_t kind_ = 0;
    bool enabled_ : 1 = true;
    bool awoken_ : 1 = false;
    bool started_ : 1 = false;
    bool start_queued_ : 1 = false;
    bool live_ : 1 = false;  // on_enable delivered and on_disable not yet
    bool destroy_marked_ : 1 = false;
};
// The hook loops walk the components: 28 bytes of fields, so a behaviour with an int of its own
// takes 32.
static_assert(sizeof(void*) != 8 || sizeof(Component) == 32);

// A game behaviour: a component that can run timed sequences and named delayed calls.
class Behaviour : public Component {
public:
    RoutineHandle start_routine(Routine routine);
    void stop_routine(RoutineHandle handle);
    void stop_all_routines();
    bool routine_running(RoutineHandle handle) const;

    // Calls the operation of that name (taking no arguments) after delay seconds of game time,
    // even while the object is inactive; dropped when this behaviour is destroyed.
    void invoke(std::string_view operation, float delay);
    // The same for an operation taking one argument, which arg is converted to when scheduled.
    void invoke(std::string_view operation, float delay, Value arg);
    void invoke_repeating(std::string_view operation, float delay, float interval);
    void cancel_invoke(std::string_view operation);
    void cancel_invoke();
    bool is_invoking(std::string_view operation) const;
};

namespace detail {

template <class T, int L>
std::size_t run_hook(std::vector<HookEntry>& list, std::size_t i, Gui* gui) {
    // The first entry is ours by construction; the rest of the run is found by comparing runners.
    do {
        T& c = static_cast<T&>(*list[i].component);  // the list may grow under a hook: read afresh
        try {
            if constexpr (L == 0) c.T::update();
            else if constexpr (L == 1) c.T::late_update();
            else if constexpr (L == 2) c.T::fixed_update();
            else c.T::on_gui(*gui);
        } catch (const std::exception& e) {
            static constexpr const char* where[] = {"update", "late_update", "fixed_update", "on_gui"};
            hook_failed(c, where[L], e);
        }
    } while (list[++i].run == &run_hook<T, L>);
    return i;
}

template <class T, int L>
constexpr HookRunner runner_if_overridden() {
    constexpr bool overridden = [] {
        if constexpr (L == 0) return !std::is_same_v<decltype(&T::update), decltype(&Component::update)>;
        else if constexpr (L == 1) return !std::is_same_v<decltype(&T::late_update), decltype(&Component::late_update)>;
        else if constexpr (L == 2) return !std::is_same_v<decltype(&T::fixed_update), decltype(&Component::fixed_update)>;
        else return !std::is_same_v<decltype(&T::on_gui), decltype(&Component::on_gui)>;
    }();
    if constexpr (overridden) return &run_hook<T, L>;
    else return nullptr;
}

// Only the hooks a type overrides join the lists.
template <class T>
inline constexpr HookRunner hook_runners[hook_list_count] = {
    runner_if_overridden<T, 0>(), runner_if_overridden<T, 1>(), runner_if_overridden<T, 2>(), runner_if_overridden<T, 3>()};

}  // namespace detail

// Position, rotation and scale relative to the parent; y up, +z forward, +x right.
class Transform final : public Component {
public:
    glm::vec3 local_position() const { return local_position_; }
    glm::quat local_rotation() const { return local_rotation_; }
    glm::vec3 local_scale() const { return local_scale_; }
    void set_local_position(glm::vec3 p);
    void set_local_rotation(glm::quat r);
    void set_local_scale(glm::vec3 s);

    glm::vec3 position() const { return glm::vec3(local_to_world()[3]); }
    glm::quat rotation() const;
    glm::vec3 lossy_scale() const;
    void set_position(glm::vec3 p);
    void set_rotation(glm::quat r);
    void set_position_and_rotation(glm::vec3 p, glm::quat r);

    // Euler angles in degrees, each in [0, 360).
    glm::vec3 euler_angles() const;
    void set_euler_angles(glm::vec3 degrees);
    glm::vec3 local_euler_angles() const;
    void set_local_euler_angles(glm::vec3 degrees);

    // Built from the rotation alone, so these three stay unit length whatever the scale.
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& local_to_world() const;
    // Inverted anew on each call and not cached, so keep the result when converting many points.
    // It needs a non-zero scale on each axis up the chain.
    glm::mat4 world_to_local() const { return glm::inverse(local_to_world()); }
    glm::vec3 transform_point(glm::vec3 p) const { return glm::vec3(local_to_world() * glm::vec4(p, 1)); }
    glm::vec3 inverse_transform_point(glm::vec3 p) const { return glm::vec3(world_to_local() * glm::vec4(p, 1)); }
    // Directions take the rotation only; unlike in transform_point, neither position nor scale
    // affects them.
    glm::vec3 transform_direction(glm::vec3 d) const { return rotation() * d; }
    glm::vec3 inverse_transform_direction(glm::vec3 d) const { return glm::inverse(rotation()) * d; }

    void translate(glm::vec3 delta, bool world_space = false);
    void rotate(glm::vec3 euler_degrees, bool world_space = false);
    void look_at(glm::vec3 target, glm::vec3 up = {0, 1, 0});

    Transform* parent() const { return parent_; }
    // Keeps the world pose by default, like moving a real object into a box.
    void set_parent(Transform* parent, bool world_position_stays = true);
    std::size_t child_count() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Transform*>& children() const { return children_; }
    int sibling_index() const;
    // "A/B/C" below this transform; finds inactive children too.
    Transform* find(std::string_view relative_path) const;
    // True when this is ancestor or lies below it.
    bool is_child_of(const Transform& ancestor) const;
    Transform& root();

    // Raised whenever the world pose of this transform may have changed.
    std::uint64_t change_stamp() const { return stamp_; }

private:
    friend class GameObject;
    friend class World;
    // Must follow each write to the local fields, or local_to_world keeps returning the old
    // matrix.
    void mark_dirty();
    glm::vec3 local_position_{0.0f};
    // The scalar part comes first, so this is the identity rotation.
    glm::quat local_rotation_{1, 0, 0, 0};
    glm::vec3 local_scale_{1.0f};
    // parent_ and children_ are the two sides of one link and change together. Neither owns
    // anything: a Transform belongs to its GameObject's components_.
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
    std::uint64_t stamp_ = 0;
};

class GameObject final : public Object {
public:
    // Compared by Transform::find and joined into path() with slashes, so a name holding a slash
    // can't be found by path. Names need not be unique.
    std::string name;

    const std::string& tag() const { return tag_; }
    void set_tag(std::string_view tag);
    bool compare_tag(std::string_view tag) const { return tag_ == tag; }
    int layer = 0;

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Transform& transform() const { return *transform_; }
    Engine& engine() const { return *engine_; }
    // "A/B/C" from the top-level object.
    std::string path() const;
    bool is_template() const;
    std::uint64_t creation_order() const { return creation_order_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* add_component(const TypeInfo& type);
    template <class T>
    T* add_component();
    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    template <class T>
    T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    std::vector<T*> get_components_in_children(bool include_inactive = false) const;
    template <class T>
    T* get_component_in_parent() const;

    ~GameObject() override;

private:
    friend class World;
    friend class Transform;
    friend class Component;
    explicit GameObject(Engine& engine, World& world, std::string name);
    Component* attach(std::unique_ptr<Component> c, std::uint16_t kind);

    Engine* engine_;
    World* world_;
    Transform* transform_;
    std::string tag_ = "Untagged";
    std::vector<std::unique_ptr<Component>> components_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroy_marked_ = false;
    bool keep_on_load_ = false;
    bool freeing_ = false;  // its tree is being freed: hooks have run, unlinking comes next
    std::uint64_t creation_order_ = 0;
    std::size_t store_index_ = 0;
};

const TypeInfo* find_type_info(const std::type_info& type);
bool type_is_a(const TypeInfo& type, const TypeInfo& base);

namespace detail {
template <class T>
std::uint16_t component_kind() {
    // Looked up each time: a type may be registered after its first component was made.
    const TypeInfo* type = find_type_info(typeid(T));
    static std::atomic<std::uint16_t> kind{0};
    std::uint16_t k = kind.load(std::memory_order_acquire);
    if (k == 0 || component_kinds[k].type != type) {
        k = make_component_kind(type, hook_runners<T>);
        kind.store(k, std::memory_order_release);
    }
    return k;
}
}  // namespace detail

template <class T>
T* GameObject::add_component() {
    static_assert(std::is_base_of_v<Component, T>);
    return static_cast<T*>(attach(std::make_unique<T>(), detail::component_kind<T>()));
}

// The component as a T, or null. Registered types compare their descriptions, which is much
// cheaper than dynamic_cast on a miss; others fall back to dynamic_cast.
template <class T>
T* component_cast(Component* c) {
    static const TypeInfo* target = nullptr;
    // Cached per T, but a null result is looked up again on the next call, so a cast made before T
    // is registered does not stick.
    if (!target) target = find_type_info(typeid(T));
    // The static_cast relies on type_is_a matching the real C++ inheritance, so a type has to be
    // registered with its true base.
    if (target && c->type_info()) return type_is_a(*c->type_info(), *target) ? static_cast<T*>(c) : nullptr;
    return dynamic_cast<T*>(c);
}

template <class T>
T* GameObject::get_component() const {
    for (const auto& c : components_) {
        if (c->destroy_marked_) continue;
        if (auto* t = component_cast<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_) {
        if (c->destroy_marked_) continue;
        if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    // An inactive object ends the search for its whole branch, without a look at its children.
    if (!include_inactive && !active_in_hierarchy_) return nullptr;
    // Depth first: the object's own component wins over any below it, and an earlier child's
    // branch over a later one's.
    if (T* t = get_component<T>()) return t;
    for (Transform* child : transform_->children()) {
        if (T* t = child->game_object().get_component_in_children<T>(include_inactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<T*> out;
    if (!include_inactive && !active_in_hierarchy_) return out;
    for (T* t : get_components<T>()) out.push_back(t);
    for (Transform* child : transform_->children()) {
        for (T* t : child->game_object().get_components_in_children<T>(include_inactive)) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::get_component_in_parent() const {
    // Starts at the object itself and does not check whether objects are active.
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (T* c = t->game_object().get_component<T>()) return c;
    }
    return nullptr;
}

template <class T>
T* Component::get_component() const {
    return game_object_->get_component<T>();
}

inline Transform& Component::transform() const { return game_object_->transform(); }
inline const std::string& Component::name() const { return game_object_->name; }
inline const std::string& Component::tag() const { return game_object_->tag(); }
inline bool Component::compare_tag(std::string_view tag) const { return game_object_->compare_tag(tag); }

}  // namespace qx
