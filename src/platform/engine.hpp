#pragma once
// The engine: owns the scene graph, runs the frame, keeps time, and holds the services.
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/app_services.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/reflection.hpp"
#include "platform/routine.hpp"
#include "platform/scene.hpp"
#include "platform/scene_list.hpp"

namespace qx {

class Prefs;
class SceneFileLoader;

class Time {
public:
    // Scaled frame time; inside a physics step, the step time.
    float delta() const { return in_fixed_ ? fixed_delta_ : delta_; }
    float unscaled_delta() const { return unscaled_delta_; }
    float fixed_delta() const { return fixed_delta_; }
    // Scaled seconds since the running scene started.
    float time() const { return static_cast<float>(game_clock_ - scene_start_); }
    double real_since_startup() const { return real_clock_; }
    float scale() const { return scale_; }
    void set_scale(float s) { scale_ = s < 0 ? 0 : s; }
    std::uint64_t frame_count() const { return frame_; }
    bool in_fixed_step() const { return in_fixed_; }

private:
    friend class Engine;
    float delta_ = 0, unscaled_delta_ = 0, fixed_delta_ = 0.02f, scale_ = 1;
    double game_clock_ = 0, real_clock_ = 0, scene_start_ = 0, accumulator_ = 0;
    std::uint64_t frame_ = 0;
    bool in_fixed_ = false;
};

// An engine module with work of its own in the frame (physics, animation, particles, input).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void frame_begin() {}                // before start and update: input
    virtual void physics_step(float /*dt*/) {}  // in each fixed step, after fixed_update
    virtual void after_update() {}               // after update and timed sequences, before late_update
    virtual void after_late_update() {}
    virtual void before_scene_unload() {}
    virtual void scene_settings_loaded() {}  // a new scene's settings are in place; its objects wake next
};

struct EngineOptions {
    std::string assets_dir;             // empty: the build's assets folder
    std::string prefs_path = ":memory:";
    std::uint64_t seed = 1;
    float fixed_delta = 0.02f;
    int max_fixed_steps_per_frame = 10;  // a long frame does not snowball into ever longer ones
    std::string language;               // empty: the system's
    bool echo_log = false;
};

// A scene being loaded out of sight. It replaces the running scene at the end of the first frame
// in which it is ready and its activation is allowed; until then the running scene goes on.
class SceneLoadOperation {
public:
    SceneLoadOperation();
    ~SceneLoadOperation();

    // Held back, a ready load waits at progress 0.9.
    bool allow_scene_activation = true;

    // 0 to 0.9 while the scene is built, 0.9 while ready and held back, 1 once it runs.
    float progress() const { return progress_; }
    // The scene runs, or the load failed.
    bool is_done() const { return done_; }
    // Why the load failed; empty while it goes well.
    const std::string& error() const { return error_; }
    const std::string& scene() const { return scene_; }

private:
    friend class Engine;
    std::string scene_;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
    std::unique_ptr<SceneFileLoader> staged_;
};

// Settings a scene file brings besides its objects.
struct SceneSettings {
    glm::vec4 sky_top{0.31f, 0.64f, 0.88f, 1};
    glm::vec4 sky_horizon{0.80f, 0.92f, 1.0f, 1};
    glm::vec4 ambient{0.5f, 0.5f, 0.5f, 1};
    glm::vec3 gravity{0, -9.81f, 0};
    Json extra = Json::object();  // the rest, for modules that read their own settings
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running game, for the few lookups that have no object to start from.
    static Engine* current();

    // ---- objects ----
    GameObject& create_object(std::string name, Transform* parent = nullptr);
    // Deep copy of a template with its references inside the copy remapped to the copies.
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                            Transform* parent = nullptr);
    // Marks for destruction at the end of the frame; code later in the frame still finds it.
    void destroy(GameObject& go);
    void destroy(GameObject& go, float delay);
    void destroy(Component& c);
    void keep_on_scene_load(GameObject& go);
    // Prefab templates live below this inactive object, outside the scene.
    GameObject& template_holder() { return *templates_; }

    // A prefab from assets/prefabs/NAME.json, loaded once and kept below template_holder().
    GameObject* prefab(std::string_view name, std::string* error = nullptr);

    // Layers by name; a scene or prefab naming a new layer takes the next free number.
    int layer_index(std::string_view name) const;  // -1 when unknown
    int add_layer(std::string_view name);           // -1 when all 32 are taken
    const std::string& layer_name(int index) const;

    // ---- lookups (active objects unless said) ----
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // "A/B/C" from the top-level objects (inactive ones too); a name without a slash finds an
    // active object of that name anywhere.
    GameObject* find(std::string_view path) const;
    template <class T>
    T* find_object_of_type() const;
    template <class T>
    std::vector<T*> find_objects_of_type() const;
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Depth first over the scene, in hierarchy order; stop by returning false.
    void visit(const std::function<bool(GameObject&)>& fn, bool include_inactive = true) const;

    // ---- the frame ----
    void tick(float real_dt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    Random& random() { return random_; }
    Prefs& prefs() { return *prefs_; }
    const Prefs& prefs() const { return *prefs_; }
    AppServices& app() { return app_; }
    RoutineScheduler& routines() { return routines_; }
    Registry& registry() { return Registry::global(); }
    const std::string& assets_dir() const { return assets_dir_; }

    // The one instance of a module, made on first use.
    template <class S>
    S& system();
    template <class S>
    S* find_system() const;

    // ---- named delayed calls ----
    void schedule_invoke(Behaviour& b, std::string_view operation, float delay, float interval);
    void cancel_invoke(const Behaviour& b, std::string_view operation);  // empty: all of b's
    bool is_invoking(const Behaviour& b, std::string_view operation) const;

    // ---- scenes ----
    const SceneList& scene_list() const { return scene_list_; }
    const std::string& scene_name() const { return scene_name_; }
    int build_index() const { return scene_list_.index_of(scene_name_); }
    SceneSettings& scene_settings() { return settings_; }
    // Replaces the running scene at the end of the frame. A scene that fails to load is
    // reported and the running one stays.
    void load_scene(std::string_view name);
    // Loads now; on failure returns false with the message and leaves everything as it was.
    bool load_scene_now(std::string_view name, std::string* error = nullptr);
    bool scene_change_pending() const { return !pending_scene_.empty(); }
    // Builds the scene out of sight while the running one goes on; see SceneLoadOperation. A
    // scene that cannot load gives an operation that is done at once with the error (also logged).
    std::shared_ptr<SceneLoadOperation> load_scene_async(std::string_view name);
    // The scene is in the scene list and its file is there.
    bool has_scene(std::string_view name) const;

    // The immediate-mode GUI that on_gui hooks draw into; none when headless without one.
    void set_gui(Gui* gui) { gui_ = gui; }

    // A hook or routine failed: logged as an error naming the object and the type.
    void report_error(const Component* c, std::string_view where, std::string_view what);

    // Runs a hook, turning a scene-content error into a logged error.
    template <class F>
    void guarded(Component& c, std::string_view where, F&& f);

private:
    friend class GameObject;
    friend class Component;
    friend class Transform;
    friend class SceneFileLoader;
    friend class SceneBuilder;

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
    void run_hook_list(int list);
    void compact_hook_list(int list);
    void run_starts();
    void run_invokes();
    void run_timed_destroys();
    void flush_destroys();
    void free_object(GameObject& go);
    void free_component(Component& c);
    void unload_scene();
    void activate_ready_loads();
    void switch_to(SceneFileLoader& loader, std::string_view name);
    GameObject& copy_tree(const GameObject& original, Transform* parent, RemapTable& remap);
    // A deep copy with fields and remapped references, below parent, without activating it.
    GameObject& clone(const GameObject& original, Transform* parent);

    EngineOptions options_;
    std::string assets_dir_;
    Log log_;
    Random random_;
    Time time_;
    std::unique_ptr<Prefs> prefs_;
    AppServices app_;
    RoutineScheduler routines_;
    SceneList scene_list_;
    SceneSettings settings_;

    struct ActivationScratch {
        std::vector<Ref<GameObject>> changed;
        std::vector<GameObject*> stack;
    };
    std::deque<ActivationScratch> activation_scratch_;  // one per nesting level; a deque keeps them in place
    std::size_t activation_depth_ = 0;

    std::vector<std::unique_ptr<GameObject>> store_;
    std::vector<GameObject*> roots_;
    std::unordered_map<std::string, std::vector<GameObject*>> by_tag_;
    GameObject* templates_ = nullptr;
    GameObject* staging_ = nullptr;  // objects being built by a load or a copy, not yet in the scene
    Gui* gui_ = nullptr;
    std::uint64_t next_creation_ = 1;

    std::vector<Component*> hook_lists_[hook_list_count];
    std::size_t hook_holes_[hook_list_count] = {};
    std::vector<Ref<Component>> start_queue_;

    struct Invoke {
        Ref<Behaviour> target;
        const OperationInfo* op;
        double due;
        float interval;  // 0: once
        std::uint64_t seq;
        bool cancelled;
    };
    std::vector<Invoke> invokes_;
    std::uint64_t invoke_seq_ = 0;

    struct TimedDestroy {
        Ref<GameObject> target;
        double due;
    };
    std::vector<TimedDestroy> timed_destroys_;
    std::vector<Ref<GameObject>> destroy_objects_;
    std::vector<Ref<Component>> destroy_components_;

    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;

    std::unordered_map<std::string, Ref<GameObject>> prefabs_;
    std::vector<std::string> loading_prefabs_;  // to report a prefab that contains itself
    std::vector<std::string> layers_;

    std::string scene_name_;
    std::string pending_scene_;
    std::vector<std::shared_ptr<SceneLoadOperation>> async_loads_;
    Engine* previous_current_ = nullptr;
};

template <class T>
T* Engine::find_object_of_type() const {
    T* found = nullptr;
    visit([&](GameObject& go) {
        found = go.get_component<T>();
        return found == nullptr;
    }, false);
    return found;
}

template <class T>
std::vector<T*> Engine::find_objects_of_type() const {
    std::vector<T*> out;
    visit([&](GameObject& go) {
        for (T* c : go.get_components<T>()) out.push_back(c);
        return true;
    }, false);
    return out;
}

template <class S>
S& Engine::system() {
    if (S* s = find_system<S>()) return *s;
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    systems_.emplace_back(std::type_index(typeid(S)), std::move(owned));
    return ref;
}

template <class S>
S* Engine::find_system() const {
    for (const auto& [type, sys] : systems_) {
        if (type == std::type_index(typeid(S))) return static_cast<S*>(sys.get());
    }
    return nullptr;
}

template <class F>
void Engine::guarded(Component& c, std::string_view where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        report_error(&c, where, e.what());
    }
}

}  // namespace qx
