/*
 * Runs the level menu: at start it opens levels and picks each button's picture from the stored
 * flags, and later it turns a chosen level number into a scene to load. Two tables of member
 * pointers let the code address the separately named fields by level number. The unlocked flags
 * decide whether a level may start, while the stored flags affect only the pictures. Loading a
 * level goes through the shared SceneLoaderAsync; the settings and menu scenes are loaded directly
 * by the engine.
 */
#include "menus/menu2019.hpp"

#include <array>
#include <utility>

#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "menus/menu_support.hpp"
#include "menus/scene_loader_async.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"

namespace qx {

namespace {
// Position is what ties an entry to its level: index 0 is level 1 and index 23 is level 24, so the
// order must not change.
constexpr std::array<bool Menu2019::*, 24> unlocked_flags = {
    &Menu2019::unlockedLevel_01_BOOL, &Menu2019::unlockedLevel_02_BOOL, &Menu2019::unlockedLevel_03_BOOL, &Menu2019::unlockedLevel_04_BOOL, &Menu2019::unlockedLevel_05_BOOL, &Menu2019::unlockedLevel_06_BOOL, &Menu2019::unlockedLevel_07_BOOL, &Menu2019::unlockedLevel_08_BOOL, &Menu2019::unlockedLevel_09_BOOL, &Menu2019::unlockedLevel_10_BOOL, &Menu2019::unlockedLevel_11_BOOL, &Menu2019::unlockedLevel_12_BOOL, &Menu2019::unlockedLevel_13_BOOL, &Menu2019::unlockedLevel_14_BOOL, &Menu2019::unlockedLevel_15_BOOL, &Menu2019::unlockedLevel_16_BOOL, &Menu2019::unlockedLevel_17_BOOL, &Menu2019::unlockedLevel_18_BOOL, &Menu2019::unlockedLevel_19_BOOL, &Menu2019::unlockedLevel_20_BOOL, &Menu2019::unlockedLevel_21_BOOL, &Menu2019::unlockedLevel_22_BOOL, &Menu2019::unlockedLevel_23_BOOL, &Menu2019::unlockedLevel_24_BOOL};
// Sized by level_count, so both have to change together: too many entries do not compile, and too
// few leave null member pointers at the end.
constexpr std::array<Ref<Image> Menu2019::*, Menu2019::level_count> images = {
    &Menu2019::image_01, &Menu2019::image_02, &Menu2019::image_03, &Menu2019::image_04, &Menu2019::image_05, &Menu2019::image_06, &Menu2019::image_07, &Menu2019::image_08, &Menu2019::image_09, &Menu2019::image_10, &Menu2019::image_11, &Menu2019::image_12, &Menu2019::image_13, &Menu2019::image_14, &Menu2019::image_15, &Menu2019::image_16, &Menu2019::image_17, &Menu2019::image_18, &Menu2019::image_19, &Menu2019::image_20};
}  // namespace

// Levels count from 1, so level 1 reads index 0. Level 0 wraps to a huge index and level 25 lies
// past the end; at() throws std::out_of_range for both.
bool& Menu2019::unlocked(int level) { return this->*unlocked_flags.at(static_cast<std::size_t>(level - 1)); }
// This table ends at level_count while the one for the flags has 24 entries, so a level valid for
// unlocked() may be out of range here.
Ref<Image>& Menu2019::image(int level) { return this->*images.at(static_cast<std::size_t>(level - 1)); }

// The flags set here replace the scene's values from level 4 up to level_count; any flag beyond
// that keeps what the scene gave it.
void Menu2019::start() {
    resume_game_time(engine());
    // Levels 1 to 3 open through their flags as the scene sets them.
    for (int level = 4; level <= level_count; ++level) unlocked(level) = true;
    Prefs& prefs = engine().prefs();
    for (int level = 1; level <= level_count; ++level) {
        const int flag = prefs.get_int(level_flag_key(level));
        // A stored 1 gives the star picture and 0 the plain one; with any other value the button
        // keeps the picture it already has.
        if (flag == 1) image(level)->picture = unLockedButtonStar;
        else if (flag == 0) image(level)->picture = unLockedButton;
    }
}

// A locked level is ignored without a message. The check comes before the loader is touched, so a
// refused choice leaves its scene name unchanged.
void Menu2019::start_level(int n) {
    if (!unlocked(n)) return;
    SceneLoaderAsync& loader = require(SceneLoaderAsync::Instance(), "the shared SceneLoaderAsync");
    // LoadScene takes no argument, so the name has to be in the loader before the call. The number
    // is not padded: level 7 gives the prefix followed by "7", although its operation is called
    // Level07.
    loader.gameSceneName = std::string(scenes::LevelPrefix) + std::to_string(n);
    loader.LoadScene();
}

// Waits one frame, so the scene is not replaced while the call that asked for the restart is still
// running.
Routine Menu2019::restart() {
    co_await next_frame();
    engine().load_scene(scenes::Menu);
}

// Returns at once, and the menu scene is loaded in a later frame; Settings below asks for its
// scene immediately.
void Menu2019::GoRestart() { start_routine(restart()); }
void Menu2019::Settings() { engine().load_scene(scenes::Settings); }
void Menu2019::Quit() { engine().app().quit(); }

// The strings are the registered names and do not follow the C++ identifiers: renaming a member
// means deciding here whether its registered name changes too.
void Menu2019::describe(Schema<Menu2019>& s) {
    s.field("sceneLoaderAsync", &Menu2019::sceneLoaderAsync)
        .field("Level_1", &Menu2019::Level_1)
        .field("Level_2", &Menu2019::Level_2)
        .field("Level_3", &Menu2019::Level_3)
        .field("Level_4", &Menu2019::Level_4)
        .field("Level_5", &Menu2019::Level_5)
        .field("Level_6", &Menu2019::Level_6)
        .field("Level_7", &Menu2019::Level_7)
        .field("Level_8", &Menu2019::Level_8)
        .field("Level_9", &Menu2019::Level_9)
        .field("Level_10", &Menu2019::Level_10)
        .field("Level_11", &Menu2019::Level_11)
        .field("Level_12", &Menu2019::Level_12)
        .field("Level_13", &Menu2019::Level_13)
        .field("Level_14", &Menu2019::Level_14)
        .field("Level_15", &Menu2019::Level_15)
        .field("Level_16", &Menu2019::Level_16)
        .field("Level_17", &Menu2019::Level_17)
        .field("Level_18", &Menu2019::Level_18)
        .field("Level_19", &Menu2019::Level_19)
        .field("Level_20", &Menu2019::Level_20)
        .field("Level_21", &Menu2019::Level_21)
        .field("Level_22", &Menu2019::Level_22)
        .field("Level_23", &Menu2019::Level_23)
        .field("Level_24", &Menu2019::Level_24)
        .field("unlockedLevel_01_BOOL", &Menu2019::unlockedLevel_01_BOOL)
        .field("unlockedLevel_02_BOOL", &Menu2019::unlockedLevel_02_BOOL)
        .field("unlockedLevel_03_BOOL", &Menu2019::unlockedLevel_03_BOOL)
        .field("unlockedLevel_04_BOOL", &Menu2019::unlockedLevel_04_BOOL)
        .field("unlockedLevel_05_BOOL", &Menu2019::unlockedLevel_05_BOOL)
        .field("unlockedLevel_06_BOOL", &Menu2019::unlockedLevel_06_BOOL)
        .field("unlockedLevel_07_BOOL", &Menu2019::unlockedLevel_07_BOOL)
        .field("unlockedLevel_08_BOOL", &Menu2019::unlockedLevel_08_BOOL)
        .field("unlockedLevel_09_BOOL", &Menu2019::unlockedLevel_09_BOOL)
        .field("unlockedLevel_10_BOOL", &Menu2019::unlockedLevel_10_BOOL)
        .field("unlockedLevel_11_BOOL", &Menu2019::unlockedLevel_11_BOOL)
        .field("unlockedLevel_12_BOOL", &Menu2019::unlockedLevel_12_BOOL)
        .field("unlockedLevel_13_BOOL", &Menu2019::unlockedLevel_13_BOOL)
        .field("unlockedLevel_14_BOOL", &Menu2019::unlockedLevel_14_BOOL)
        .field("unlockedLevel_15_BOOL", &Menu2019::unlockedLevel_15_BOOL)
        .field("unlockedLevel_16_BOOL", &Menu2019::unlockedLevel_16_BOOL)
        .field("unlockedLevel_17_BOOL", &Menu2019::unlockedLevel_17_BOOL)
        .field("unlockedLevel_18_BOOL", &Menu2019::unlockedLevel_18_BOOL)
        .field("unlockedLevel_19_BOOL", &Menu2019::unlockedLevel_19_BOOL)
        .field("unlockedLevel_20_BOOL", &Menu2019::unlockedLevel_20_BOOL)
        .field("unlockedLevel_21_BOOL", &Menu2019::unlockedLevel_21_BOOL)
        .field("unlockedLevel_22_BOOL", &Menu2019::unlockedLevel_22_BOOL)
        .field("unlockedLevel_23_BOOL", &Menu2019::unlockedLevel_23_BOOL)
        .field("unlockedLevel_24_BOOL", &Menu2019::unlockedLevel_24_BOOL)
        .field("image_01", &Menu2019::image_01)
        .field("image_02", &Menu2019::image_02)
        .field("image_03", &Menu2019::image_03)
        .field("image_04", &Menu2019::image_04)
        .field("image_05", &Menu2019::image_05)
        .field("image_06", &Menu2019::image_06)
        .field("image_07", &Menu2019::image_07)
        .field("image_08", &Menu2019::image_08)
        .field("image_09", &Menu2019::image_09)
        .field("image_10", &Menu2019::image_10)
        .field("image_11", &Menu2019::image_11)
        .field("image_12", &Menu2019::image_12)
        .field("image_13", &Menu2019::image_13)
        .field("image_14", &Menu2019::image_14)
        .field("image_15", &Menu2019::image_15)
        .field("image_16", &Menu2019::image_16)
        .field("image_17", &Menu2019::image_17)
        .field("image_18", &Menu2019::image_18)
        .field("image_19", &Menu2019::image_19)
        .field("image_20", &Menu2019::image_20)
        .field("unLockedButton", &Menu2019::unLockedButton)
        .field("unLockedButtonStar", &Menu2019::unLockedButtonStar);
    // Level<N + 1> needs its number at compile time, so an index sequence is unfolded here instead
    // of a loop. N runs from 0 to level_count - 1 in order: N = 0 registers Level01 for Level<1>,
    // N = 8 gives Level09, and N = 9 is the first without the padding zero, Level10.
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (s.operation((N < 9 ? "Level0" : "Level") + std::to_string(N + 1), &Menu2019::Level<N + 1>), ...);
    }(std::make_integer_sequence<int, level_count>{});
    s.operation("Settings", &Menu2019::Settings)
        .operation("Quit", &Menu2019::Quit)
        .operation("GoRestart", &Menu2019::GoRestart);
}

}  // namespace qx
