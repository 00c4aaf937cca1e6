#pragma once
// The world: every game object, the lookups, activation with its hooks, the per-frame hook
// lists and deferred destruction. It knows neither scenes nor systems.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/log.hpp"
#include "platform/scene.hpp"

namespace qx {

class Engine;
class Gui;
class RemapTable;
class Scheduler;

// The per-frame hook lists; a component joins only those whose hook its type overrides.
enum class HookList : std::uint8_t { update, late_update, fixed_update, gui };

class World {
public:
    World(Engine& engine, Scheduler& scheduler, Log& log);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Every object hears that it goes (on_disable, on_destroy) while all of them still exist.
    void shut_down();

    GameObject& create_object(std::string name, Transform* parent = nullptr);
    // Deep copy of a template with its references inside the copy remapped to the copies.
    GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                            Transform* parent = nullptr);
    // A deep copy with fields and remapped references, below parent, without activating it.
    GameObject& clone(const GameObject& original, Transform* parent);
    // Marks for destruction at the end of the frame; code later in the frame still finds it.
    void destroy(GameObject& go);
    void destroy(Component& c);
    void keep_on_scene_load(GameObject& go);
    // Frees an object and its tree now, with on_disable and on_destroy.
    void free_object(GameObject& go);
    void free_objects(std::span<GameObject* const> tops);

    // Holders outside the scene: prefab templates, and objects a load or a copy is building.
    GameObject& template_holder() const { return *templates_; }
    GameObject& staging() const { return *staging_; }
    // Moves top-level objects from the staging holder into the scene and activates them.
    void adopt(std::span<GameObject* const> tops);

    // ---- lookups (active objects unless said) ----
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // Every active object with the tag, in tagging order, without building a list; f must not
    // change tags.
    template <class F>
    void each_with_tag(std::string_view tag, F&& f) const {
        auto it = by_tag_.find(tag);
        if (it == by_tag_.end()) return;
        for (GameObject* go : it->second) {
            if (go->active_in_hierarchy()) f(*go);
        }
    }
    GameObject* find(std::string_view path) const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    void visit(const std::function<bool(GameObject&)>& fn, bool include_inactive = true) const;
    std::size_t object_count() const { return store_.size(); }

    // ---- the frame ----
    void run_starts();
    // Runs the first-frame hook of a live component still waiting for it, ahead of its turn.
    void start_now(Component& c);
    void run_hooks(HookList list, Gui* gui = nullptr);
    void flush_destroys();
    // Frees every top-level object not kept over scene loads.
    void unload_scene();

    // A hook or routine failed: logged as an error naming the object and the type.
    void report_error(const Component* c, std::string_view where, std::string_view what);
    template <class F>
    void guarded(Component& c, std::string_view where, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            report_error(&c, where, e.what());
        }
    }

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;

    void register_object(GameObject& go);
    // Brings active_in_hierarchy of these objects and their descendants up to date: first every
    // flag, then the hooks, so a hook sees the whole tree in its new state.
    void refresh_activation(std::span<GameObject* const> tops);
    void activate_components(GameObject& go);
    void deactivate_components(GameObject& go);
    void component_attached(Component& c);
    void go_live(Component& c);
    void go_dead(Component& c);
    void hook_list_add(Component& c);
    void hook_list_remove(Component& c);
    void hook_list_started(Component& c);
    void compact_hook_list(std::size_t list);
    void free_component(Component& c);
    GameObject& copy_tree(const GameObject& root, Transform* parent, RemapTable& remap);
    GameObject& copy_one(const GameObject& original, Transform* parent, RemapTable& remap);  // without its children
    void set_tag(GameObject& go, std::string_view tag);
    void reparent(Transform& t, Transform* parent);

    Engine& engine_;
    Scheduler& scheduler_;
    Log& log_;

    struct ActivationScratch {
        std::vector<Ref<GameObject>> changed;
        std::vector<GameObject*> stack;
    };
    std::deque<ActivationScratch> activation_scratch_;  // one per nesting level; a deque keeps them in place
    std::size_t activation_depth_ = 0;

    std::vector<std::unique_ptr<GameObject>> store_;
    std::vector<GameObject*> roots_;
    struct TagHash {
        using is_transparent = void;  // looked up by view: no string per lookup
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> by_tag_;
    GameObject* templates_ = nullptr;
    GameObject* staging_ = nullptr;
    std::uint64_t next_creation_ = 1;

    // A component waiting for its start is in its lists already, to keep its place, but marked
    // in the low bit of its entry.
    std::vector<HookEntry> hook_lists_[hook_list_count];
    // Each component's place in each list (-1: not in it), by its object slot: kept out of the
    // component, which the loops walk.
    static constexpr std::array<std::int32_t, hook_list_count> no_hook_index = {-1, -1, -1, -1};
    std::vector<std::array<std::int32_t, hook_list_count>> hook_index_;
    std::size_t hook_holes_[hook_list_count] = {};
    std::vector<Ref<Component>> start_queue_;
    std::vector<Ref<GameObject>> destroy_objects_;
    std::vector<Ref<Component>> destroy_components_;
};

}  // namespace qx
