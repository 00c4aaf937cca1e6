/*
 * Shows the loading screen, waits on a coroutine of the shared instance and then loads the game
 * scene. The overload that takes a name loads that scene directly, with no loading screen or wait.
 */
#include "menus/scene_loader.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"

namespace qx {

void SceneLoader::LoadScene() {
    engine().load_scene(scenes::Loading);
    // The shared instance outlives the loading screen; a loader of the scene would not.
    SceneLoader& shared = require(Instance(), "the shared SceneLoader");
    shared.start_routine(shared.LoadAfterTimer());
}

void SceneLoader::LoadScene(std::string sceneName) { engine().load_scene(sceneName); }

Routine SceneLoader::LoadAfterTimer() {
    // The wait is in game time, so it does not run down while the time scale is 0.
    co_await seconds(loading_seconds);
    engine().load_scene(scenes::Game);
}

void SceneLoader::describe(Schema<SceneLoader>& s) {
    // The casts pick one overload each; both are registered as "LoadScene".
    s.operation("LoadScene", static_cast<void (SceneLoader::*)()>(&SceneLoader::LoadScene))
        .operation("LoadScene", static_cast<void (SceneLoader::*)(std::string)>(&SceneLoader::LoadScene))
        .operation("LoadAfterTimer", &SceneLoader::LoadAfterTimer);
}

}  // namespace qx
