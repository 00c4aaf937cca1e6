#pragma once
// The level select: twenty level cards on a scrolling list, a star on every level won, and the
// open count that slides the promotion panel in at set openings.
#include <string>
#include <vector>

#include "menus/scene_loader_async.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"

namespace qx {

class Menu2019_2 : public Behaviour {
public:
    static constexpr int level_count = 20;

    Ref<SceneLoaderAsync> sceneLoaderAsync;  // the operations use the shared instance
    std::vector<bool> levelIsUnlocked;
    std::vector<Ref<Image>> levelImages;
    std::vector<Ref<Image>> levelImagesBackground;
    std::vector<Ref<Image>> star;
    Ref<Transform> ContentHolder;  // its local y is the scroll position
    float smoothTime = 4;
    glm::vec3 velocity{0};  // shared by the list's scroll and the promotion's slide
    int VarNothAdCounter = 0;
    Ref<RectTransform> VarnothAd;
    // Shown instead of the loading screen when a level's scene is not in this build yet.
    Ref<GameObject> levelNotBuilt;

    // Level00 to Level19, one per level card; all alike.
    template <int N>
    void Level() {
        start_level(N);
    }
    Routine LerpContentHolder(int position);
    void GoRestart();
    void Settings();
    void Quit();
    void ReferToPublisher();
    void CheckWhetherToShowAdOrNot();
    Routine ShowAd();

    void start() override;
    void on_disable() override;
    static void describe(Schema<Menu2019_2>& s);

    // The openings' counts read before the one that slides the promotion panel in.
    static bool shows_promotion(int count_before);
    // The list's y that brings level n into place.
    static float scroll_target(int level) { return 200.0f * static_cast<float>(level) - 1800.0f; }

private:
    void start_level(int n);
    void store_scroll_position();
    Routine restart();
};

}  // namespace qx
