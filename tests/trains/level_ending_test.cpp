// The end of a level: guns fall silent one per frame, a win is stored, the screen shows and
// game time runs down to 0.
#include <functional>

#include "combat/aim_gun.hpp"
#include "foundation/literals.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/prefs.hpp"
#include "temp_assets.hpp"
#include "train_rig.hpp"
#include "trains/driver.hpp"

namespace qx {
namespace {

// Plays the end of a level on a small scene written to temporary assets, with a driver rig, two
// hidden screens and an applause clip. A test calls FinishUp with a condition and then ticks the
// engine, because the sequence spreads over frames and seconds. The results are read from the
// stored preferences, the log, the screens and the time scale. Ticks last 0.02 s, so 50 of them
// make a second, and the expected frame counts rest on that.
class LevelEnding : public ::testing::Test {
protected:
    LevelEnding() {
        testing::register_all_types();
        assets.copy_from_game("sounds/sounds.json");
        // The scene file has to exist before the engine is asked to load it.
        assets.write("scenes/Scene4.json", R"({"objects": []})");
        EngineOptions o;
        o.assets_dir = assets.path();
        engine = std::make_unique<Engine>(o);
        EXPECT_TRUE(engine->load_scene_now("Scene4"));
        rig = testing::make_rig<Driver>(*engine, tags::GoodTrain, {}, 5, tags::Trailer);
        Driver& d = *rig.train;
        d.Continue_UI_win = Ref<GameObject>(screen("Win"));
        d.Continue_UI_lose = Ref<GameObject>(screen("Lose"));
        d.Applauses = {engine->system<AudioLibrary>().find("applause_0")};
        d.applauseSource = Ref<AudioSource>(rig.loco->get_component<AudioSource>());
        // One frame passes before the test body, so FinishUp is called on a rig that has already
        // been through a tick.
        tick(1);
    }
    GameObject& screen(std::string name) {
        GameObject& go = engine->create_object(std::move(name));
        // Screens begin hidden, so active_self turning true marks the moment the sequence shows
        // them.
        go.set_active(false);
        return go;
    }
    void add_guns(int n) {
        for (int i = 0; i < n; ++i) {
            GameObject& g = engine->create_object("Gun" + std::to_string(i));
            g.set_tag(tags::AimGunGood);
            g.add_component<AimGun>();
        }
    }
    void tick(int frames) {
        for (int i = 0; i < frames; ++i) engine->tick(0.02f);
    }
    // Frames until the screen shows, at 50 frames per second.
    int frames_until_shown(GameObject& screen) {
        // Counting starts at 1 because the screen is looked at after the tick. If it stays hidden
        // for 999 frames the result is -1, which fails the callers' range checks.
        for (int f = 1; f < 1000; ++f) {
            tick(1);
            if (screen.active_self()) return f;
        }
        return -1;
    }

    // Declared before the engine, so the folder is ready when the engine is made and outlives it
    // on destruction. The order of the names gives the index: PreMenu is 0, Scene0 is 1 and Scene4
    // is 5.
    testing::TempAssets assets{{"PreMenu", "Scene0", "Scene1", "Scene2", "Scene3", "Scene4"}};
    std::unique_ptr<Engine> engine;
    testing::Rig<Driver> rig;
};

TEST_F(LevelEnding, WinInSceneAtIndexFiveStoresBothKeysAndShowsTheScreen) {
    add_guns(5);
    Driver& d = *rig.train;
    d.FinishUp("Win");
    // Checked before any tick: the driver stops operating within the call itself.
    EXPECT_FALSE(d.operate);
    int shown = frames_until_shown(*d.Continue_UI_win);
    // One frame for the applause, one per gun, then 3 s: about six frames plus 150.
    EXPECT_NEAR(shown, 6 + 150, 1);
    EXPECT_EQ(engine->prefs().get_int("QuorlexWinScene4"), 1);
    EXPECT_EQ(engine->prefs().get_int("QuorlexScene4"), 1);
    EXPECT_TRUE(engine->log().contains("QuorlexScene4"));
    for (GameObject* g : engine->find_all_with_tag(tags::AimGunGood)) EXPECT_FALSE(g->get_component<AimGun>()->enabled());
    EXPECT_TRUE(d.applauseSource->is_playing());
    // 75 ticks are 1.5 s, half of the 3 s run-down; the bounds are wide because the exact value
    // depends on the frame at which it began.
    tick(75);
    EXPECT_GT(engine->time().scale(), 0.2f);
    EXPECT_LT(engine->time().scale(), 0.8f) << "halfway down after 1.5 s of real time";
    // Together with the 75 before, 155 ticks make 3.1 s, just past the end of the run-down.
    tick(80);
    EXPECT_EQ(engine->time().scale(), 0) << "and 0 after 3 s";
}

TEST_F(LevelEnding, LossStoresNothingAndShowsAfterThreeFramesOnePerGunAndFiveSeconds) {
    add_guns(2);
    Driver& d = *rig.train;
    d.set_enabled(false);  // as when the locomotive is shot to pieces: the sequence still runs
    d.FinishUp("Lose");
    EXPECT_TRUE(engine->log().contains("Lost"));
    int shown = frames_until_shown(*d.Continue_UI_lose);
    // Three frames, one for each of the two guns, and 5 s at 50 frames per second give 255.
    EXPECT_NEAR(shown, 3 + 2 + 250, 1);
    EXPECT_TRUE(engine->prefs().entries().empty());
}

TEST_F(LevelEnding, OnlyWinAndLoseStartASequence) {
    Driver& d = *rig.train;
    // The condition is matched exactly: a small first letter or a trailing space is enough to
    // start no sequence. The driver still stops operating and sets FinishUpBool.
    for (const char* condition : {"win", "Nothing", "Lose "}) d.FinishUp(condition);
    EXPECT_FALSE(d.operate);
    EXPECT_TRUE(d.FinishUpBool);
    tick(500);  // longer than either sequence takes to show its screen and stop time
    EXPECT_FALSE(d.Continue_UI_win->active_self());
    EXPECT_FALSE(d.Continue_UI_lose->active_self());
    EXPECT_FALSE(engine->log().contains("Lost"));
    EXPECT_TRUE(engine->prefs().entries().empty());
    EXPECT_EQ(engine->time().scale(), 1);
}

TEST_F(LevelEnding, WinIsStoredAndShownWithoutApplause) {
    struct Case {
        const char* what;
        std::function<void(Driver&)> breakit;
        const char* error;
    };
    const Case cases[] = {
        {"no applause clips", [](Driver& d) { d.Applauses.clear(); }, "missing Applauses[0]: the list has 0 entries"},
        {"no applause source", [](Driver& d) { d.applauseSource = nullptr; }, "missing reference to AudioSource"},
    };
    Driver& d = *rig.train;
    // Copies of the intact values, so each case can restore both and then break just one.
    const Ref<AudioSource> source = d.applauseSource;
    const std::vector<const AudioClip*> clips = d.Applauses;
    for (const Case& c : cases) {
        tick(200);  // the previous case's time scale has run down by now
        // Scale, preferences and log are put back before FinishUp, so the stored key and the
        // single error counted below belong to this case.
        engine->time().set_scale(1);
        engine->prefs().erase_all();
        engine->log().clear();
        d.Continue_UI_win->set_active(false);
        d.applauseSource = source;
        d.Applauses = clips;
        c.breakit(d);
        d.FinishUp("Win");
        // Read before any tick, which shows that the win is saved before the step that fails on
        // the applause.
        EXPECT_EQ(engine->prefs().get_int("QuorlexWinScene4"), 1) << c.what << ": stored at once";
        EXPECT_GT(frames_until_shown(*d.Continue_UI_win), 0) << c.what;
        ASSERT_EQ(engine->log().count(LogLevel::error), 1u) << c.what;
        bool named = false;
        // The text must stand in a line of level error; the same words at another level do not
        // count.
        for (const LogLine& l : engine->log().lines()) named = named || (l.level == LogLevel::error && l.text.find(c.error) != std::string::npos);
        EXPECT_TRUE(named) << c.what;
    }
}

TEST_F(LevelEnding, HealthBurstGrowsAndShrinksInAboutEightTenths) {
    Driver& d = *rig.train;
    GameObject& burst = engine->create_object("Burst", &rig.loco->transform());
    // Hidden first, so that its being active right after the call is the work of
    // StartHealthExpansion.
    burst.set_active(false);
    d.HealthParticlestransform = Ref<Transform>(burst.transform());
    d.StartHealthExpansion();
    EXPECT_TRUE(burst.active_self());
    tick(15);  // 0.1 s wait, then 0.2 s of growth
    EXPECT_NEAR(burst.transform().local_scale().x, 8, 1.2f);
    // 15 + 40 ticks are 1.1 s, well beyond the 0.8 s the burst takes, so it must be hidden again.
    tick(40);
    EXPECT_FALSE(burst.active_self());
}

}  // namespace
}  // namespace qx
