#pragma once
// The level select in its first form: twenty fixed level buttons numbered 1 to 20, each showing
// a plain picture or the picture with a star.
#include <string>

#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"

namespace qx {

class SceneLoaderAsync;

class Menu2019 : public Behaviour {
public:
    static constexpr int level_count = 20;

    Ref<SceneLoaderAsync> sceneLoaderAsync;  // the operations use the shared instance
    // Scene data; nothing uses them.
    int Level_1 = 0;
    int Level_2 = 0;
    int Level_3 = 0;
    int Level_4 = 0;
    int Level_5 = 0;
    int Level_6 = 0;
    int Level_7 = 0;
    int Level_8 = 0;
    int Level_9 = 0;
    int Level_10 = 0;
    int Level_11 = 0;
    int Level_12 = 0;
    int Level_13 = 0;
    int Level_14 = 0;
    int Level_15 = 0;
    int Level_16 = 0;
    int Level_17 = 0;
    int Level_18 = 0;
    int Level_19 = 0;
    int Level_20 = 0;
    int Level_21 = 0;
    int Level_22 = 0;
    int Level_23 = 0;
    int Level_24 = 0;
    bool unlockedLevel_01_BOOL = false;
    bool unlockedLevel_02_BOOL = false;
    bool unlockedLevel_03_BOOL = false;
    bool unlockedLevel_04_BOOL = false;
    bool unlockedLevel_05_BOOL = false;
    bool unlockedLevel_06_BOOL = false;
    bool unlockedLevel_07_BOOL = false;
    bool unlockedLevel_08_BOOL = false;
    bool unlockedLevel_09_BOOL = false;
    bool unlockedLevel_10_BOOL = false;
    bool unlockedLevel_11_BOOL = false;
    bool unlockedLevel_12_BOOL = false;
    bool unlockedLevel_13_BOOL = false;
    bool unlockedLevel_14_BOOL = false;
    bool unlockedLevel_15_BOOL = false;
    bool unlockedLevel_16_BOOL = false;
    bool unlockedLevel_17_BOOL = false;
    bool unlockedLevel_18_BOOL = false;
    bool unlockedLevel_19_BOOL = false;
    bool unlockedLevel_20_BOOL = false;
    bool unlockedLevel_21_BOOL = false;
    bool unlockedLevel_22_BOOL = false;
    bool unlockedLevel_23_BOOL = false;
    bool unlockedLevel_24_BOOL = false;
    Ref<Image> image_01;
    Ref<Image> image_02;
    Ref<Image> image_03;
    Ref<Image> image_04;
    Ref<Image> image_05;
    Ref<Image> image_06;
    Ref<Image> image_07;
    Ref<Image> image_08;
    Ref<Image> image_09;
    Ref<Image> image_10;
    Ref<Image> image_11;
    Ref<Image> image_12;
    Ref<Image> image_13;
    Ref<Image> image_14;
    Ref<Image> image_15;
    Ref<Image> image_16;
    Ref<Image> image_17;
    Ref<Image> image_18;
    Ref<Image> image_19;
    Ref<Image> image_20;
    std::string unLockedButton;      // picture of a level without star
    std::string unLockedButtonStar;  // picture of a level with star

    // Level01 to Level20, one per level button; all alike.
    template <int N>
    void Level() {
        start_level(N);
    }
    void Settings();
    void Quit();
    void GoRestart();

    void start() override;
    static void describe(Schema<Menu2019>& s);

    // The open flag and the picture of level n (1 to 24 and 1 to 20).
    bool& unlocked(int level);
    Ref<Image>& image(int level);

private:
    void start_level(int n);
    Routine restart();
};

}  // namespace qx
