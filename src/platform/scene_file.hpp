#pragma once
// Scene and prefab files (JSON). Loading validates everything first and builds the objects
// out of sight; only a file without errors reaches the scene.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reflection.hpp"
#include "platform/scene_manager.hpp"

namespace qx {

class Engine;
class SceneBuilder;

// A scene is read whole (stage), or begun and then built a few objects at a time (advance) with
// the same result, so a scene can load behind a running one without stalling its frames.
class SceneFileLoader {
public:
    explicit SceneFileLoader(Engine& engine);
    ~SceneFileLoader();  // a load that was not committed leaves nothing behind: objects, layers, prefabs, origins
    SceneFileLoader(const SceneFileLoader&) = delete;
    SceneFileLoader& operator=(const SceneFileLoader&) = delete;

    // Reads a whole scene file. On failure error is "file: object path: field: what is wrong".
    bool stage(const std::string& file, std::string& error);
    // Reads a scene from JSON text, with name standing for the file in messages.
    bool stage_text(const std::string& text, const std::string& name, std::string& error);
    // Checks the document and its settings; builds nothing yet.
    bool begin(Json document, const std::string& file, std::string& error);
    // Builds up to budget units of work: an object, or a component's fields. On failure error
    // is as for stage.
    bool advance(std::size_t budget, std::string& error);
    bool ready() const { return ready_; }
    // The share of the work done, 1 once ready.
    float progress() const;
    // On failure only the staged objects go; the prefabs and layers added stay, for a scene
    // committed while this one was built may use them.
    void keep_shared_additions();
    // Puts the staged objects and settings into the scene; their awake and on_enable run now.
    void commit();

    // Reads one prefab file into a template below the engine's template holder.
    static GameObject* load_prefab(Engine& engine, const std::string& file, std::string& error);

private:
    Engine& engine_;
    SceneManager::Mark before_;
    Json doc_;
    SceneSettings parsed_settings_;
    std::unique_ptr<SceneBuilder> builder_;
    std::vector<Ref<GameObject>> staged_;
    std::size_t next_object_ = 0;
    std::size_t field_cursor_ = 0;
    std::size_t total_work_ = 0;
    std::size_t done_work_ = 0;
    bool fields_started_ = false;
    bool ready_ = false;
    bool committed_ = false;
};

// Reads the "settings" object of a scene file; layer names it declares are added at once.
bool parse_scene_settings(Engine& engine, const Json& j, SceneSettings& out, std::string& error);

}  // namespace qx
