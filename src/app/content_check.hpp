#pragma once
// The content check: every scene of the scene list loads, and every level scene holds what the
// game's behaviours look up by tag and path, with references set and lists as long as they
// must be. Each problem names the file and the object path.
#include <string>
#include <vector>

namespace qx {

class Engine;

// A level scene: "Scene0" to "Scene20".
bool is_level_scene(const std::string& name);

// Loads the scene into an engine of its own and checks it; no problems, no lines.
std::vector<std::string> check_scene(const std::string& assets_dir, const std::string& scene);

// Checks the scene list itself (the level order) and then every scene on it.
std::vector<std::string> check_all_scenes(const std::string& assets_dir);

// Checks a scene already loaded in engine; file names it in the messages.
std::vector<std::string> check_loaded_scene(Engine& engine, const std::string& file);

}  // namespace qx
