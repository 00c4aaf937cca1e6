#pragma once
// The simpler shared loader: the loading screen for a fixed two seconds, then "Game". Like
// SceneLoaderAsync it is made on demand and never placed in a scene: one found in the scene
// would be the shared instance and go with the scene, its timer with it.
#include <string>

#include "foundation/singleton.hpp"
#include "platform/reflection.hpp"

namespace qx {

class SceneLoader : public Singleton<SceneLoader> {
public:
    static constexpr float loading_seconds = 2;  // game time

    void LoadScene();
    void LoadScene(std::string sceneName);
    Routine LoadAfterTimer();

    static void describe(Schema<SceneLoader>& s);
};

}  // namespace qx
