/*
 * Runs the scrolling level select. start sets game time going, counts the opening, puts the list
 * back where it was left and sets the stars from the stored results. A card's Level operation goes
 * through start_level, which hands the scene name to the shared loader and scrolls the list to
 * that card. Both slides are coroutines that move a transform one step a frame, and they work on
 * the same velocity field. The list's y goes back to the preferences when a level loads, on Quit
 * and when the screen is disabled.
 */
#include "menus/menu2019_2.hpp"

#include <algorithm>
#include <array>
#include <utility>

#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "menus/menu_support.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/prefs.hpp"

namespace qx {

namespace {
// Compared exactly with the count read before the opening is added: 3 brings the panel in, 4 does
// not, and nothing past 52 does.
constexpr std::array<int, 8> promotion_counts = {3, 7, 12, 18, 25, 33, 42, 52};
// Damped motion closes in on its target without having to land on it, so a slide ends once it is
// this near.
constexpr float arrived = 0.01f;

// The number is not padded: Level07 opens "Scene7".
std::string level_scene(int n) { return std::string(scenes::LevelPrefix) + std::to_string(n); }
}  // namespace

bool Menu2019_2::shows_promotion(int count_before) {
    return std::find(promotion_counts.begin(), promotion_counts.end(), count_before) != promotion_counts.end();
}

void Menu2019_2::start() {
    resume_game_time(engine());
    Prefs& prefs = engine().prefs();
    CheckWhetherToShowAdOrNot();

    const float scroll = prefs.get_float(keys::QuorlexContentHolderPosition);
    // A stored 0 cannot be told from no stored position, so it leaves the list where the scene has
    // it.
    if (scroll != 0.0f) ContentHolder->set_local_position({0, scroll, 0});

    engine().log().info("QuorlexScene==" + std::to_string(prefs.get_int(level_flag_key(0))));

    // The length of levelIsUnlocked sets the range, so both image lists need at least as many
    // entries.
    for (std::size_t i = 0; i < levelIsUnlocked.size(); ++i) {
        levelIsUnlocked[i] = true;
        // Anything from 1 up draws fully opaque.
        require_at(levelImages, i, "Menu2019_2.levelImages")->color.w = 100;
        require_at(levelImagesBackground, i, "Menu2019_2.levelImagesBackground")->color.w = 100;
    }

    for (int i = 0; i < level_count; ++i) {
        const int won = prefs.get_int(level_won_key(level_scene(i)));
        if (won != 0 && won != 1) continue;  // another value leaves the star as the scene has it
        require_at(star, static_cast<std::size_t>(i), "Menu2019_2.star")->set_enabled(won == 1);
    }
}

void Menu2019_2::CheckWhetherToShowAdOrNot() {
    Prefs& prefs = engine().prefs();
    VarNothAdCounter = prefs.get_int(keys::AdTimesShown);
    // The stored count goes up, but the decision below uses the value read before: with 3 stored,
    // 4 is written and the panel slides in.
    prefs.set_int(keys::AdTimesShown, VarNothAdCounter + 1);
    if (shows_promotion(VarNothAdCounter)) start_routine(ShowAd());
}

void Menu2019_2::start_level(int n) {
    if (require_at(levelIsUnlocked, static_cast<std::size_t>(n), "Menu2019_2.levelIsUnlocked")) {
        const std::string scene = level_scene(n);
        if (!engine().has_scene(scene)) {
            // Until every level is built, a card of a missing one says so instead of loading.
            engine().log().info("level " + std::to_string(n) + " (" + scene + ") is not built yet");
            levelNotBuilt->set_active(true);
        } else {
            SceneLoaderAsync& loader = require(SceneLoaderAsync::Instance(), "the shared SceneLoaderAsync");
            loader.gameSceneName = scene;
            loader.LoadScene();
            // This stores the position before the scroll below has run; on_disable later stores
            // where the list ended up.
            store_scroll_position();
        }
    }
    // Runs for a level that is not built as well, so its card still moves into place.
    start_routine(LerpContentHolder(n));
}

// Moves only the list's y, to 200 * position - 1800: level 0 goes to -1800, level 9 to 0 and level
// 12 to 600.
Routine Menu2019_2::LerpContentHolder(int position) {
    Transform& holder = *ContentHolder;
    const glm::vec3 here = holder.local_position();
    const glm::vec3 target{here.x, scroll_target(position), here.z};
    while (glm::distance(holder.local_position(), target) > arrived) {
        const float dt = engine().time().delta();
        // The smoothing time is counted in frames: with smoothTime 4 and a frame of 0.02 s it is
        // 0.08 s.
        holder.set_local_position(smooth_damp(holder.local_position(), target, velocity, smoothTime * dt, dt));
        co_await next_frame();
    }
}

// Slides the panel along y to local 0, keeping x and z, with a smoothing time of 20 frames.
Routine Menu2019_2::ShowAd() {
    engine().log().info("AttemptingAdShow");
    Transform& panel = VarnothAd->transform();
    const glm::vec3 here = panel.local_position();
    const glm::vec3 target{here.x, 0, here.z};
    while (glm::distance(panel.local_position(), target) > arrived) {
        const float dt = engine().time().delta();
        panel.set_local_position(smooth_damp(panel.local_position(), target, velocity, dt * 20, dt));
        co_await next_frame();
    }
}

Routine Menu2019_2::restart() {
    co_await next_frame();
    engine().load_scene(scenes::Menu);
}

void Menu2019_2::GoRestart() { start_routine(restart()); }

void Menu2019_2::Settings() { engine().load_scene(scenes::Settings); }

void Menu2019_2::Quit() {
    engine().app().quit();
    store_scroll_position();
}

void Menu2019_2::ReferToPublisher() { engine().app().open_url(engine().app().store_address()); }

void Menu2019_2::store_scroll_position() {
    engine().prefs().set_float(keys::QuorlexContentHolderPosition, ContentHolder->local_position().y);
}

void Menu2019_2::on_disable() {
    // store_scroll_position dereferences ContentHolder, which may be unset here.
    if (ContentHolder) store_scroll_position();
}

void Menu2019_2::describe(Schema<Menu2019_2>& s) {
    s.field("sceneLoaderAsync", &Menu2019_2::sceneLoaderAsync)
        .field("levelIsUnlocked", &Menu2019_2::levelIsUnlocked)
        .field("levelImages", &Menu2019_2::levelImages)
        .field("levelImagesBackground", &Menu2019_2::levelImagesBackground)
        .field("star", &Menu2019_2::star)
        .field("ContentHolder", &Menu2019_2::ContentHolder)
        .field("smoothTime", &Menu2019_2::smoothTime)
        .field("velocity", &Menu2019_2::velocity)
        .field("VarNothAdCounter", &Menu2019_2::VarNothAdCounter)
        .field("VarnothAd", &Menu2019_2::VarnothAd)
        .field("levelNotBuilt", &Menu2019_2::levelNotBuilt);
    // Level<N> takes its number at compile time, so the pack expands to one registration per card.
    // Names are padded to two digits: 7 gives "Level07", 12 gives "Level12".
    [&]<int... N>(std::integer_sequence<int, N...>) {
        (s.operation((N < 10 ? "Level0" : "Level") + std::to_string(N), &Menu2019_2::Level<N>), ...);
    }(std::make_integer_sequence<int, level_count>{});
    s.operation("LerpContentHolder", &Menu2019_2::LerpContentHolder)
        .operation("GoRestart", &Menu2019_2::GoRestart)
        .operation("Settings", &Menu2019_2::Settings)
        .operation("Quit", &Menu2019_2::Quit)
        .operation("ReferToPublisher", &Menu2019_2::ReferToPublisher)
        .operation("CheckWhetherToShowAdOrNot", &Menu2019_2::CheckWhetherToShowAdOrNot)
        .operation("ShowAd", &Menu2019_2::ShowAd);
}

}  // namespace qx
