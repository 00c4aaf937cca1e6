#pragma once
// The engine: its rooms and the frame that runs them.
//   World        objects, lookups, activation, hook lists, deferred destruction   (world.hpp)
//   Scheduler    timed sequences, named delayed calls, timed destroys            (scheduler.hpp)
//   SceneManager scene list, loading, settings, prefabs, layers                   (scene_manager.hpp)
//   Systems      input, physics, animation, particles, sound, UI, in one order    (systems.hpp)
// and the services: time, log, random, preferences, app. Engine is a thin facade over them, so
// behaviours reach everything through engine().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app_services.hpp"
#include "platform/log.hpp"
#include "platform/random.hpp"
#include "platform/scheduler.hpp"
#include "platform/systems.hpp"
#include "platform/world.hpp"

namespace qx {

class Prefs;
class Registry;
class SceneList;
class SceneLoadOperation;
class SceneManager;
struct SceneSettings;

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
    friend class SceneManager;
    float delta_ = 0, unscaled_delta_ = 0, fixed_delta_ = 0.02f, scale_ = 1;
    double game_clock_ = 0, real_clock_ = 0, scene_start_ = 0, accumulator_ = 0;
    std::uint64_t frame_ = 0;
    bool in_fixed_ = false;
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

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine of the running game, for the few lookups that have no object to start from.
    static Engine* current();

    // ---- the rooms ----
    World& world() { return *world_; }
    const World& world() const { return *world_; }
    Scheduler& scheduler() { return *scheduler_; }
    SceneManager& scenes() { return *scenes_; }
    const SceneManager& scenes() const { return *scenes_; }
    Systems& systems() { return systems_; }

    // ---- objects (World) ----
    GameObject& create_object(std::string name, Transform* parent = nullptr) { return world_->create_object(std::move(name), parent); }
    GameObject& instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject& instantiate(const GameObject& original, glm::vec3 position, glm::quat rotation,
                            Transform* parent = nullptr) {
        return world_->instantiate(original, position, rotation, parent);
    }
    void destroy(GameObject& go) { world_->destroy(go); }
    void destroy(GameObject& go, float delay);
    void destroy(Component& c) { world_->destroy(c); }
    void keep_on_scene_load(GameObject& go) { world_->keep_on_scene_load(go); }
    GameObject& template_holder() { return world_->template_holder(); }

    GameObject* find_with_tag(std::string_view tag) const { return world_->find_with_tag(tag); }
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const { return world_->find_all_with_tag(tag); }
    template <class F>
    void each_with_tag(std::string_view tag, F&& f) const {
        world_->each_with_tag(tag, std::forward<F>(f));
    }
    // "A/B/C" from the top-level objects (inactive ones too); a name without a slash finds an
    // active object of that name anywhere.
    GameObject* find(std::string_view path) const { return world_->find(path); }
    template <class T>
    T* find_object_of_type() const;
    template <class T>
    std::vector<T*> find_objects_of_type() const;
    const std::vector<GameObject*>& roots() const { return world_->roots(); }
    // Depth first over the scene, in hierarchy order; stop by returning false.
    void visit(const std::function<bool(GameObject&)>& fn, bool include_inactive = true) const {
        world_->visit(fn, include_inactive);
    }

    // ---- scenes, prefabs and layers (SceneManager) ----
    GameObject* prefab(std::string_view name, std::string* error = nullptr);
    int layer_index(std::string_view name) const;
    int add_layer(std::string_view name);
    const std::string& layer_name(int index) const;
    const SceneList& scene_list() const;
    const std::string& scene_name() const;
    int build_index() const;
    SceneSettings& scene_settings();
    const SceneSettings& scene_settings() const;
    void load_scene(std::string_view name);
    bool load_scene_now(std::string_view name, std::string* error = nullptr);
    bool scene_change_pending() const;
    std::shared_ptr<SceneLoadOperation> load_scene_async(std::string_view name);
    bool has_scene(std::string_view name) const;

    // ---- named delayed calls (Scheduler) ----
    // arg is the operation's one argument; none (monostate) calls an operation without arguments.
    void schedule_invoke(Behaviour& b, std::string_view operation, float delay, float interval, Value arg = {});
    void cancel_invoke(const Behaviour& b, std::string_view operation) { scheduler_->cancel_calls(b, operation); }
    bool is_invoking(const Behaviour& b, std::string_view operation) const { return scheduler_->calling(b, operation); }
    Scheduler& routines() { return *scheduler_; }

    // ---- systems ----
    template <class S>
    S& system() { return systems_.get<S>(); }
    template <class S>
    S* find_system() const { return systems_.find<S>(); }

    // ---- the frame and the services ----
    void tick(float real_dt);
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    Random& random() { return random_; }
    Prefs& prefs() { return *prefs_; }
    const Prefs& prefs() const { return *prefs_; }
    AppServices& app() { return app_; }
    Registry& registry();
    const std::string& assets_dir() const { return assets_dir_; }

    // The immediate-mode GUI that on_gui hooks draw into; none when headless without one.
    void set_gui(Gui* gui) { gui_ = gui; }

    // A hook or routine failed: logged as an error naming the object and the type.
    void report_error(const Component* c, std::string_view where, std::string_view what) {
        world_->report_error(c, where, what);
    }
    // Runs a hook, turning a scene-content error into a logged error.
    template <class F>
    void guarded(Component& c, std::string_view where, F&& f) {
        world_->guarded(c, where, std::forward<F>(f));
    }

private:
    EngineOptions options_;
    std::string assets_dir_;
    Log log_;
    Random random_;
    Time time_;
    std::unique_ptr<Prefs> prefs_;
    AppServices app_;
    Systems systems_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<World> world_;
    std::unique_ptr<SceneManager> scenes_;
    Gui* gui_ = nullptr;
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

}  // namespace qx
