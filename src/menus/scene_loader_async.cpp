/*
 * Loads gameSceneName behind the loading screen. The loading scene is brought in completely first,
 * then the level loads while _loadingProgress follows it from 0 to 100.
 */
#include "menus/scene_loader_async.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/scene_manager.hpp"

namespace qx {

void SceneLoaderAsync::LoadScene() {
    // Checked before the loading screen opens, so a missing level leaves the current scene in
    // place.
    if (!engine().has_scene(gameSceneName)) {
        engine().log().error("SceneLoaderAsync: the level \"" + gameSceneName + "\" cannot be loaded: it is not in " +
                             engine().assets_dir() + "/scenes or not in the scene list");
        return;
    }
    start_routine(LoadScenesInOrder());
}

Routine SceneLoaderAsync::LoadScenesInOrder() {
    std::shared_ptr<SceneLoadOperation> loading = engine().load_scene_async(scenes::Loading);
    while (!loading->is_done()) co_await next_frame();
    // gameSceneName is read only now, after the loading screen is up.
    co_await LoadScene(gameSceneName);
}

// The name is taken by value because the coroutine keeps its own copy across frames.
Routine SceneLoaderAsync::LoadScene(std::string sceneName) {
    std::shared_ptr<SceneLoadOperation> load = engine().load_scene_async(sceneName);
    // Activation is held back until the raw progress reaches 0.9, the point percent shows as 100.
    load->allow_scene_activation = false;
    while (!load->is_done()) {
        _loadingProgress = percent(load->progress());
        if (load->progress() >= 0.9f) load->allow_scene_activation = true;
        co_await next_frame();
    }
}

// Raw 0.45 gives 50 and 0.9 gives 100; the clamp keeps anything above at 100.
float SceneLoaderAsync::percent(float raw_progress) { return clamp01(raw_progress / 0.9f) * 100; }

void SceneLoaderAsync::describe(Schema<SceneLoaderAsync>& s) {
    s.field("_loadingProgress", &SceneLoaderAsync::_loadingProgress)
        .field("gameSceneName", &SceneLoaderAsync::gameSceneName)
        .operation("LoadScene", static_cast<void (SceneLoaderAsync::*)()>(&SceneLoaderAsync::LoadScene))
        .operation("LoadScenesInOrder", &SceneLoaderAsync::LoadScenesInOrder)
        .operation("LoadScene", static_cast<Routine (SceneLoaderAsync::*)(std::string)>(&SceneLoaderAsync::LoadScene));
}

}  // namespace qx
