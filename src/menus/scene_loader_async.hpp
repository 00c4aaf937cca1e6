#pragma once
// The shared loader of levels: shows the loading screen, builds the level behind it and reports
// the progress, which reaches 100 exactly when the level is ready to run. Made on demand and
// kept across scene changes; never placed in a scene, where it would go with the scene.
#include <memory>
#include <string>

#include "foundation/singleton.hpp"
#include "platform/reflection.hpp"

namespace qx {

class SceneLoaderAsync : public Singleton<SceneLoaderAsync> {
public:
    float _loadingProgress = 0;  // percent
    std::string gameSceneName;

    float LoadingProgress() const { return _loadingProgress; }
    // "Loading" first, then gameSceneName behind it. A level that cannot load is reported and
    // the running scene stays, so a missing level never leaves the player on the loading screen.
    void LoadScene();
    Routine LoadScenesInOrder();
    // One scene in the background, activated once its progress reaches 0.9.
    Routine LoadScene(std::string sceneName);

    static void describe(Schema<SceneLoaderAsync>& s);

    // The bar's percentage for the platform's raw progress: held back, a load stops at 0.9, so
    // the bar reaches 100 exactly when the level is ready.
    static float percent(float raw_progress);
};

}  // namespace qx
