// The Sandbox's heads-up display on phone and tablet screens in both orientations: the tally's
// star row, counters and force-field button stay on the screen and clear of one another, of the
// star display's row along the top edge and of the train's controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_types.hpp"
#include "platform/engine.hpp"
#include "platform/gui/gui.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs.hpp"
#include "platform/ui/rect_transform.hpp"
#include "test_world.hpp"
#include "trains/driver.hpp"

namespace qx {
namespace {

// Keeps a name beside the rectangle, so that a failure can say which two elements collide.
struct Placed {
    std::string name;
    Rect rect;
};

// Strict comparisons, so rectangles that only share an edge do not overlap: one ending at x = 100
// and one starting at 100 pass.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Cuts the fractions off for the message, so an overlap of less than a pixel may look like mere
// touching.
std::string show(const Rect& r) {
    return "(" + std::to_string(int(r.x)) + ", " + std::to_string(int(r.y)) + ", " + std::to_string(int(r.width)) + " x " +
           std::to_string(int(r.height)) + ")";
}

class SandboxHud : public ::testing::Test {
protected:
    // The engine member already exists when this body runs. Types are registered and the
    // difficulty stored before the scene loads, so that the scene is built with them.
    SandboxHud() {
        testing::register_all_types();
        // The widest star row: thirteen stars.
        engine.prefs().set_int("difficultyLevelQuorlex", 4);
        // Both keys get the same value, matching the Difficulty4 row that the test measures.
        engine.prefs().set_int("QX2_DL", 4);
        EXPECT_TRUE(engine.load_scene_now("Sandbox"));
        engine.find("LevelTally/HUD/ForceFieldButton")->set_active(true);  // as while charges exist
    }
    // Gives the place on screen as of the current layout, so after a resize the engine must tick
    // first. The path and its RectTransform must exist.
    Rect rect_of(std::string_view path) { return engine.find(path)->get_component<RectTransform>()->screen_rect(); }
    // The star display's row: the union of its empty slots drawn this frame.
    Rect star_display_row() {
        // The first slot replaces this empty rectangle; merging with it would stretch the row to
        // the screen's corner at (0, 0).
        Rect row{};
        bool any = false;
        for (const UiDrawCommand& c : engine.system<Gui>().commands()) {
            if (c.picture != "star_slot") continue;
            if (!any) row = c.rect;
            // The far edges are worked out before x and y move. With a row at x 100, width 40, and
            // a slot at x 60, width 40, right is 140 and the new width 80. Moving x first would
            // give 100 and lose part of the row.
            const float right = std::max(row.x + row.width, c.rect.x + c.rect.width);
            const float bottom = std::max(row.y + row.height, c.rect.y + c.rect.height);
            row.x = std::min(row.x, c.rect.x);
            row.y = std::min(row.y, c.rect.y);
            row.width = right - row.x;
            row.height = bottom - row.y;
            any = true;
        }
        // Without this check an empty row could pass the overlap tests below unnoticed.
        EXPECT_TRUE(any) << "the star display drew its row";
        return row;
    }
    Engine engine;
};

TEST_F(SandboxHud, TallyDisplayStaysOnScreenAndClearOfEverythingElse) {
    const struct {
        int width, height;
    } screens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {2048, 1536}, {720, 1280}, {1080, 2400}, {1536, 2048}};
    // One engine goes through all sizes, first standing and then driving. The order matters
    // because nothing here takes GogoStart back.
    for (bool started : {false, true}) {
        if (started) engine.find("TrainComplete/Train")->get_component<Driver>()->GogoStart();
        for (const auto& s : screens) {
            SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height) + (started ? " driving" : " before the start"));
            engine.system<Input>().inject_resize(s.width, s.height);
            // A few frames for the layout and the drawn commands to follow the new size before
            // anything is measured.
            for (int i = 0; i < 3; ++i) engine.tick(1.0f / 60);

            const std::vector<Placed> tally = {
                {"star row", rect_of("LevelTally/HUD/Stars/Difficulty4")},
                {"coins", rect_of("LevelTally/HUD/Coins")},
                {"enemy trains", rect_of("LevelTally/HUD/Trains")},
                {"towers", rect_of("LevelTally/HUD/Towers")},
                {"force-field button", rect_of("LevelTally/HUD/ForceFieldButton")},
            };
            std::vector<Placed> others = {{"star display", star_display_row()}};
            for (const char* control : {"ButtonPlay", "ButtonLeft", "ButtonRight", "Speed"}) {
                const std::string path = std::string("TrainComplete/BUTTONS/") + control;
                // Hidden controls are left out, since they may share their place with a visible
                // one.
                if (engine.find(path)->active_in_hierarchy()) others.push_back({control, rect_of(path)});
            }
            for (std::size_t i = 0; i < tally.size(); ++i) {
                const Rect& r = tally[i].rect;
                // Lying exactly on the edge of the screen is allowed.
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= s.width && r.y + r.height <= s.height)
                    << tally[i].name << " " << show(r) << " runs off the screen";
                // Starting at i + 1 checks each pair once and never an element against itself: ten
                // pairs for five elements.
                for (std::size_t j = i + 1; j < tally.size(); ++j) {
                    EXPECT_FALSE(overlap(r, tally[j].rect)) << tally[i].name << " " << show(r) << " covers " << tally[j].name << " " << show(tally[j].rect);
                }
                // The others are compared only with the tally, not with one another.
                for (const Placed& o : others) {
                    EXPECT_FALSE(overlap(r, o.rect)) << tally[i].name << " " << show(r) << " covers " << o.name << " " << show(o.rect);
                }
            }
        }
    }
}

}  // namespace
}  // namespace qx
