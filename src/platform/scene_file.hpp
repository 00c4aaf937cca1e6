#pragma once
// Scene and prefab files (JSON). Loading validates everything first and builds the objects
// out of sight; only a file without errors reaches the scene.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.hpp"
#include "platform/reflection.hpp"

namespace qx {

class Engine;

class SceneFileLoader {
public:
    explicit SceneFileLoader(Engine& engine) : engine_(engine) {}
    ~SceneFileLoader();  // a load that was not committed leaves nothing behind
    SceneFileLoader(const SceneFileLoader&) = delete;
    SceneFileLoader& operator=(const SceneFileLoader&) = delete;

    // Reads a whole scene file. On failure error is "file: object path: field: what is wrong".
    bool stage(const std::string& file, std::string& error);
    // Reads a scene from JSON text, with name standing for the file in messages.
    bool stage_text(const std::string& text, const std::string& name, std::string& error);
    // Puts the staged objects and settings into the scene; their awake and on_enable run now.
    void commit();

    // Reads one prefab file into a template below the engine's template holder.
    static GameObject* load_prefab(Engine& engine, const std::string& file, std::string& error);

private:
    bool stage_json(const Json& j, const std::string& file, std::string& error);
    Engine& engine_;
    std::vector<Ref<GameObject>> staged_;
    Json settings_;
    SceneSettings staged_settings_;
    bool committed_ = false;
};

// Reads the "settings" object of a scene file; layer names it declares are added at once.
bool parse_scene_settings(Engine& engine, const Json& j, SceneSettings& out, std::string& error);

}  // namespace qx
