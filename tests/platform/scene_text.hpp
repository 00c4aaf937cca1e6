#pragma once
// Loads a scene written inline in a test, as a scene file would be.
#include <string>

#include "platform/scene_file.hpp"

namespace qx::testing {

// True when the scene loaded; else error holds the loader's message.
inline bool load_scene_text(Engine& engine, const std::string& text, std::string& error) {
    SceneLoader loader(engine);
    if (!loader.stage_text(text, "test.json", error)) return false;
    loader.commit();
    return true;
}

}  // namespace qx::testing
