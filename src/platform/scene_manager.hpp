#pragma once
// The scene manager: the scene list, the running scene and its settings, prefab templates and
// layer names. A load is built out of sight and committed whole: one that fails leaves the
// objects, layers, prefabs and handle origins as they were.
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "platform/object.hpp"
#include "platform/scene_list.hpp"
#include "platform/systems.hpp"

namespace qx {

class Engine;
class GameObject;
class Log;
class EngineSystem;
class SceneFileLoader;
class Time;
class World;

// Settings a scene file brings besides its objects.
struct SceneSettings {
    glm::vec4 sky_top{0.31f, 0.64f, 0.88f, 1};
    glm::vec4 sky_horizon{0.80f, 0.92f, 1.0f, 1};
    glm::vec4 ambient{0.5f, 0.5f, 0.5f, 1};
    glm::vec3 gravity{0, -9.81f, 0};
    nlohmann::json extra = nlohmann::json::object();  // the rest, for modules that read their own settings
};

// A scene loading behind the running one: its file is read on a worker, its objects are built
// a share each frame. It replaces the running scene at the end of the first frame in which it
// is ready and its activation is allowed; until then the running scene goes on.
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

    // What the worker hands over.
    struct Read {
        nlohmann::json document;
        std::string error;
        std::vector<std::pair<std::string, std::vector<std::int16_t>>> sounds;  // made ahead
    };

private:
    friend class SceneManager;
    std::string scene_;
    std::string file_;
    int frames_ = 0;
    float progress_ = 0;
    bool done_ = false;
    std::string error_;
    std::future<Read> reading_;
    std::unique_ptr<SceneFileLoader> staged_;
};

class SceneManager {
public:
    // Objects and component fields an asynchronous load builds each frame, a few milliseconds'
    // work on a phone.
    static constexpr std::size_t async_work_per_frame = 200;
    // The frames a worker has to read the scene, the prefabs it names and make its sounds; the
    // last waits for it, so that every run builds the scene over the same frames.
    static constexpr int async_reading_frames = 6;

    ~SceneManager();
    SceneManager(Engine& engine, World& world, Systems& systems, Log& log, Time& time, std::string assets_dir);

    const SceneList& scene_list() const { return scene_list_; }
    const std::string& scene_name() const { return scene_name_; }
    int build_index() const { return scene_list_.index_of(scene_name_); }
    SceneSettings& settings() { return settings_; }
    const SceneSettings& settings() const { return settings_; }

    // Replaces the running scene at the end of the frame. A scene that fails to load is
    // reported and the running one stays.
    void load_scene(std::string_view name) { pending_ = std::string(name); }
    bool change_pending() const { return !pending_.empty(); }
    void apply_pending();
    // Loads now; on failure returns false with the message and leaves everything as it was.
    bool load_scene_now(std::string_view name, std::string* error = nullptr);
    // Starts loading behind the running scene; see SceneLoadOperation. A scene that cannot load
    // gives an operation that is done with the error (also logged), the running scene untouched.
    std::shared_ptr<SceneLoadOperation> load_scene_async(std::string_view name);
    // Builds each running load's share for this frame and switches to a ready one allowed to run.
    void advance_loads();
    // Drops the loads still running, with what they have built.
    void cancel_loads();
    // The scene is in the scene list and its file is there.
    bool has_scene(std::string_view name) const;

    // A prefab from assets/prefabs/NAME.json, loaded once and kept below the template holder.
    GameObject* prefab(std::string_view name, std::string* error = nullptr);

    // Layers by name; a scene or prefab naming a new layer takes the next free number.
    int layer_index(std::string_view name) const;  // -1 when unknown
    int add_layer(std::string_view name);           // -1 when all 32 are taken
    const std::string& layer_name(int index) const;

    // What a load may add before it commits; roll_back takes it away again.
    struct Mark {
        std::vector<std::string> layers;
        std::size_t prefabs = 0;
        std::uint32_t origins = 0;
    };
    Mark mark() const;
    void roll_back(const Mark& m);

private:
    friend class SceneFileLoader;
    std::string file_of(std::string_view name) const { return assets_dir_ + "/scenes/" + std::string(name) + ".json"; }
    bool check_listed(std::string_view name, std::string& error) const;
    void fail(SceneLoadOperation& op, std::string error);
    void switch_to(SceneFileLoader& loader, std::string_view name);
    Engine& engine_;
    World& world_;
    Systems& systems_;
    Log& log_;
    Time& time_;
    std::string assets_dir_;
    SceneList scene_list_;
    SceneSettings settings_;
    std::string scene_name_;
    std::string pending_;
    std::vector<std::shared_ptr<SceneLoadOperation>> loads_;
    std::unordered_map<std::string, Ref<GameObject>> prefabs_;
    std::vector<std::string> prefab_order_;     // as loaded, so a failed load can drop its own
    std::vector<std::string> loading_prefabs_;  // to report a prefab that contains itself
    std::vector<std::string> layers_;
};

}  // namespace qx
