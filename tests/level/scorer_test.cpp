// The star display: the row's layout by difficulty and orientation, counting, blinking, and the
// end-of-level sequence with its record and the way back to the menu.
#include "level/scorer.hpp"

#include "hazard_rig.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs.hpp"
#include "temp_assets.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {
namespace {

// Fixture around a real engine whose star display hangs on a freshly built player train. Tests
// call level() first, because p and scorer stay empty until it has run, and calling it again
// replaces both, so a Scorer pointer saved earlier must not be kept.
class StarDisplay : public ::testing::Test {
protected:
    StarDisplay() {
        testing::register_all_types();
        assets.copy_from_game("sounds/sounds.json");
        // The scenes the tests load or return to need a file of their own; an empty object list is
        // enough, since level() builds the train itself.
        for (const char* scene : {"PreMenu", "Scene6", "Menu"}) assets.write(std::string("scenes/") + scene + ".json", R"({"objects": []})");
        EngineOptions o;
        o.assets_dir = assets.path();
        engine = std::make_unique<Engine>(o);
    }
    // Loads the level, stores the difficulty code the display reads, and builds the train.
    void level(int difficulty, std::string_view scene = "Scene6") {
        // The order matters: the scene is loaded first, then the difficulty is stored, and only
        // then is the train built with the display that reads it. The closing tick gives the
        // display one frame before a test looks at it.
        ASSERT_TRUE(engine->load_scene_now(scene));
        engine->prefs().set_int("QX2_DL", difficulty);
        p = testing::make_player_train(*engine, {}, 5);
        scorer = p.scorer;
        // The three styles get different background colours, so a drawn rectangle can be traced to
        // its style by colour alone. The pressed look equals the normal one, which keeps that true
        // while a button is held down.
        auto style = [](glm::vec4 c) {
            GuiStyle s;
            s.normal.background_color = c;
            s.pressed = s.normal;
            return s;
        };
        scorer->StarGUIfaded = style({0.5f, 0.5f, 0.5f, 1});
        scorer->StarGUI = style({1, 0.84f, 0.04f, 1});
        scorer->CompleteGUI = style({1, 1, 1, 1});
        scorer->applause = {engine->system<AudioLibrary>().find("applause_0")};
        tick(1);
    }
    // One frame is 0.02 s, so 50 frames make a second and 500 make the ten seconds of the finale.
    void tick(int frames) {
        for (int i = 0; i < frames; ++i) engine->tick(0.02f);
    }
    // The rectangles drawn this frame in one colour.
    std::vector<Rect> drawn(glm::vec4 color) {
        std::vector<Rect> out;
        for (const UiDrawCommand& c : engine->system<Gui>().commands()) {
            // Exact float comparison works here because the colour wanted is the very value stored
            // in the style; only quads count, so other kinds of draw command are ignored.
            if (c.kind == UiDrawCommand::Kind::quad && c.color == color) out.push_back(c.rect);
        }
        return out;
    }
    std::vector<Rect> faded() { return drawn(scorer->StarGUIfaded.normal.background_color); }
    std::vector<Rect> lit() { return drawn(scorer->StarGUI.normal.background_color); }
    std::vector<Rect> complete() { return drawn(scorer->CompleteGUI.normal.background_color); }
    // The new size is injected as input, so a frame has to pass before the layout can be read.
    void screen(int w, int h) {
        engine->system<Input>().inject_resize(w, h);
        tick(1);
    }

    // The position in this list matches the number in the record key: with PreMenu at index 0,
    // Scene6 is at index 7, and the finale test expects a key ending in L07.
    testing::TempAssets assets{{"PreMenu", "Scene0", "Scene1", "Scene2", "Scene3", "Scene4", "Scene5", "Scene6", "Menu"}};
    std::unique_ptr<Engine> engine;
    testing::PlayerTrain p;
    Scorer* scorer = nullptr;
};

std::vector<float> lefts(const std::vector<Rect>& rects) {
    std::vector<float> out;
    for (const Rect& r : rects) out.push_back(r.x);
    return out;
}

// The row is centred. Difficulty 0 has five slots of 180, so on a width of 1920 it starts at (1920
// - 900) / 2 = 510. Difficulty 3 has seven slots of 90, so on 1080 it starts at (1080 - 630) / 2 =
// 225.
TEST_F(StarDisplay, RowSizesInLandscapeAndPortrait) {
    level(0);
    screen(1920, 1080);
    std::vector<Rect> slots = faded();
    EXPECT_EQ(lefts(slots), (std::vector<float>{510, 690, 870, 1050, 1230}));
    for (const Rect& r : slots) EXPECT_EQ(r, (Rect{r.x, 0, 180, 180}));
    // OnOff alone lights the whole row and shows the level-complete button; no star has been added
    // at this point.
    scorer->OnOff = true;
    tick(1);
    EXPECT_EQ(complete(), (std::vector<Rect>{{480, 270, 960, 240}}));
    EXPECT_EQ(lit().size(), 5u) << "the whole row lit";

    level(3);
    screen(1080, 1920);
    // The slot size follows from this divisor in portrait: 1080 / 12 = 90.
    EXPECT_FLOAT_EQ(scorer->StarSize, 12);
    EXPECT_EQ(lefts(faded()), (std::vector<float>{225, 315, 405, 495, 585, 675, 765}));
    EXPECT_EQ(faded()[0].width, 90);
    scorer->OnOff = true;
    tick(1);
    EXPECT_EQ(complete(), (std::vector<Rect>{{270, 270, 540, 135}}));
}

TEST_F(StarDisplay, WhatIsDrawnFollowsCounterDifficultyAndShape) {
    struct Case {
        int difficulty, w, h, counter;
        std::size_t empty, lit;
    };
    const Case cases[] = {
        {1, 1080, 1920, 0, 0, 0},   // portrait at level 1: no empty row
        {1, 1920, 1080, 0, 3, 0},   // but there is one in landscape
        {1, 1080, 1920, 2, 0, 2},
        {0, 1000, 1000, 2, 0, 0},   // a square screen draws nothing
        {5, 1920, 1080, 2, 0, 0},   // nor does a level outside 0 to 4
        {4, 1920, 1080, 8, 9, 8},
        {4, 1920, 1080, 10, 9, 0},  // past the row's length: no progress stars
    };
    for (const Case& c : cases) {
        level(c.difficulty);
        screen(c.w, c.h);
        // Writing the counter directly skips AddScore, so a full or overfull row is drawn without
        // starting the finale.
        scorer->Counter = c.counter;
        tick(1);
        EXPECT_EQ(faded().size(), c.empty) << c.difficulty << " " << c.w << "x" << c.h << " counter " << c.counter;
        EXPECT_EQ(lit().size(), c.lit) << c.difficulty << " " << c.w << "x" << c.h << " counter " << c.counter;
    }
}

TEST_F(StarDisplay, CountsUpAndDownButNotBelowZero) {
    level(0);
    scorer->ReduceScore();
    EXPECT_EQ(scorer->Counter, 0);
    // Four stars leave the five-slot row one short, so no finale starts and the prefs hold no
    // record at the end.
    for (int i = 0; i < 4; ++i) scorer->AddScore();
    scorer->ReduceScore();
    EXPECT_EQ(scorer->Counter, 3);
    EXPECT_TRUE(engine->prefs().entries().size() == 1u) << "only the difficulty code so far";
}

// IntervalMax falls by 0.1 a frame from 10, so it reaches 1 after about 90 frames and 0 after
// about 100. The index ranges checked below keep a few frames away from these two turning points.
TEST_F(StarDisplay, TheBlinkCyclesShortenUntilTheRowStaysLit) {
    level(0);
    scorer->Interval = 2;
    scorer->IntervalMax = 10;
    // Five is the full row at difficulty 0, which is what lets the blinking run.
    scorer->Counter = 5;
    std::vector<bool> on;
    for (int f = 0; f < 200; ++f) {
        tick(1);
        on.push_back(scorer->OnOff);
    }
    // The first cycle: hidden for IntervalMax / Interval frames, then lit for as many.
    EXPECT_EQ(std::vector<bool>(on.begin(), on.begin() + 10), (std::vector<bool>{false, false, false, false, false, true, true, true, true, true}));
    std::vector<int> cycles;  // frames from one lighting up to the next, while IntervalMax > 1
    // -1 means no lighting up seen yet; the first one only sets the starting point and yields no
    // cycle.
    int last = -1;
    for (int f = 1; f < 90; ++f) {
        if (on[static_cast<std::size_t>(f)] && !on[static_cast<std::size_t>(f - 1)]) {
            if (last >= 0) cycles.push_back(f - last);
            last = f;
        }
    }
    ASSERT_GE(cycles.size(), 10u);
    EXPECT_EQ(cycles.front(), 10);
    // A cycle lasts whole frames while IntervalMax shrinks by fractions, so rounding may make one
    // cycle a frame longer than the one before.
    for (std::size_t i = 1; i < cycles.size(); ++i) EXPECT_LE(cycles[i], cycles[i - 1] + 1) << "cycle " << i;
    EXPECT_LE(cycles.back(), 3) << "a tenth of a frame shorter every frame";
    EXPECT_TRUE(std::none_of(on.begin() + 93, on.begin() + 99, [](bool b) { return b; })) << "hidden while IntervalMax is below 1";
    EXPECT_TRUE(std::all_of(on.begin() + 105, on.end(), [](bool b) { return b; })) << "lit for good once it is negative";
    EXPECT_EQ(scorer->Timer, 0);

    scorer->Counter = 4;  // a lost wagon stops the blinking where it is
    const float im = scorer->IntervalMax;
    tick(5);
    EXPECT_EQ(scorer->IntervalMax, im);
}

TEST_F(StarDisplay, AFullRowPlaysTheFinaleStoresTheRecordAndLoadsTheMenuTenSecondsLater) {
    level(1);
    // The enemy must exist before the third star, since the finale sets the flag on its driver.
    // The driver is disabled so that it does not run by itself, yet its flag can still be read.
    GameObject& enemy = testing::build(*engine, "EnemyLoco", {30, 0, 0}, [](GameObject& g) {
        g.set_tag(tags::DeathTrain);
        g.add_component<DriverDeathTrain>()->set_enabled(false);
    });
    EXPECT_EQ(scorer->RecordKeyName, "QX2_DL01_L07");
    scorer->AddScore();
    scorer->AddScore();
    EXPECT_FALSE(engine->prefs().get_int("QX2_DL01_L07"));
    scorer->AddScore();
    EXPECT_EQ(engine->prefs().get_int("QX2_DL01_L07"), 1) << "the group-01 key of the seventh place";
    EXPECT_TRUE(enemy.get_component<DriverDeathTrain>()->cutGUI);
    EXPECT_TRUE(p.driver->cutGUI) << "the player's train coasts to a stop";
    EXPECT_EQ(scorer->get_component<AudioSource>()->voices().size(), 1u) << "applause";
    scorer->AddScore();  // past the row: no second finale
    // The ten seconds count from the third star: 499 frames are 9.98 s, and the next one completes
    // the wait. The extra star in between must not restart it.
    tick(499);
    EXPECT_EQ(engine->scene_name(), "Scene6");
    tick(1);
    EXPECT_EQ(engine->scene_name(), "Menu");
}

TEST_F(StarDisplay, TheMenuComesTenSecondsLaterWhenTheLevelsWinHasStoppedGameTime) {
    level(1);
    for (int i = 0; i < 3; ++i) scorer->AddScore();
    tick(100);
    // 100 frames have passed and 400 follow at time scale 0. The menu still arrives at frame 500
    // in all, so the wait must not depend on scaled game time.
    engine->time().set_scale(0);  // as the win screen leaves the scene, frozen
    tick(399);
    EXPECT_EQ(engine->scene_name(), "Scene6");
    tick(1);
    EXPECT_EQ(engine->scene_name(), "Menu");
}

TEST_F(StarDisplay, TheFinaleRunsWithoutARecordKeyOrApplause) {
    level(0, "PreMenu");  // outside places 1 to 20: no record
    EXPECT_EQ(scorer->RecordKeyName, "");
    scorer->applause.clear();
    for (int i = 0; i < 5; ++i) scorer->AddScore();
    EXPECT_TRUE(engine->log().contains("no completion record for the scene PreMenu"));
    // Exactly one error is allowed, so the missing record may be logged but not as an error.
    EXPECT_EQ(engine->log().count(LogLevel::error), 1u) << "the missing applause is named";
    tick(500);
    EXPECT_EQ(engine->scene_name(), "Menu");
}

// The counter is set directly, so the ten-second return never starts and only the tap can load the
// menu. Press and release are injected in separate frames so that the button sees both.
TEST_F(StarDisplay, TappingLevelCompleteLoadsTheMenu) {
    level(0);
    screen(1280, 720);
    scorer->Counter = 5;
    scorer->OnOff = true;
    scorer->IntervalMax = -1;  // stays lit
    tick(1);
    ASSERT_EQ(complete().size(), 1u);
    const glm::vec2 at = complete()[0].center();
    Input& input = engine->system<Input>();
    input.inject_mouse_down(at);
    tick(1);
    input.inject_mouse_up(at);
    tick(1);
    EXPECT_EQ(engine->scene_name(), "Menu");
}

}  // namespace
}  // namespace qx
