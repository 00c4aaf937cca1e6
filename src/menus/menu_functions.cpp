/*
 * Starts level 1 through the shared asynchronous loader, or quits the application. The scene name
 * has to be set before LoadScene, which takes no argument and reads it from the loader.
 */
#include "menus/menu_functions.hpp"

#include "foundation/literals.hpp"
#include "menus/scene_loader_async.hpp"
#include "platform/engine.hpp"

namespace qx {

void MenuFunctions::Play() {
    SceneLoaderAsync& loader = require(SceneLoaderAsync::Instance(), "the shared SceneLoaderAsync");
    loader.gameSceneName = std::string(scenes::LevelPrefix) + "1";
    loader.LoadScene();
}

void MenuFunctions::Exit() { engine().app().quit(); }

void MenuFunctions::describe(Schema<MenuFunctions>& s) {
    s.operation("Play", &MenuFunctions::Play).operation("Exit", &MenuFunctions::Exit);
}

}  // namespace qx
