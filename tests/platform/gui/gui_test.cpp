// The immediate-mode GUI: button presses by rectangle, draw commands, styles from scene files.
#include "platform/gui/gui.hpp"

#include <gmock/gmock.h>

#include "platform/input/input.hpp"
#include "platform/scene_file.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

using ::testing::HasSubstr;

// Tests the immediate-mode GUI with a behaviour that draws one button each time on_gui is called
// and counts the calls and the presses. The fixture creates the Gui and Input systems, injects
// touches or mouse events, and steps frames so that the GUI sees them. Results are read from the
// probe's counters or from the draw commands of the latest frame. Styles are set on the probe
// directly or loaded through a scene file.
struct GuiProbe : Behaviour {
    Rect rect{100, 100, 200, 50};
    GuiStyle style;
    int calls = 0;
    int presses = 0;
    void on_gui(Gui& gui) override {
        ++calls;
        // button() both draws and answers whether it was pressed, so skipping the call would also
        // remove the button from the screen.
        if (gui.button(rect, "Go", style)) ++presses;
    }
    static void describe(Schema<GuiProbe>& s) { s.field("style", &GuiProbe::style); }
};

class GuiTest : public testing::TestWorld {
protected:
    GuiTest() {
        // The global registry outlives each fixture, and the fixture is built anew for every test.
        // The static makes the registration happen once per process.
        static const bool registered = [] {
            Registry::global().add<GuiProbe>();
            return true;
        }();
        (void)registered;
        probe = object("Scorer").add_component<GuiProbe>();
    }
    // Takes two frames, so the GUI sees the finger down before it sees it lifted. The move comes
    // before the release, which gives the GUI the final position even when it differs from the
    // first.
    void tap(glm::vec2 down, glm::vec2 up) {
        input.inject_touch_down(1, down);
        frames(1);
        input.inject_touch_move(1, up);
        input.inject_touch_up(1, up);
        frames(1);
    }
    // These initialisers run before the constructor's body, so the Gui exists before the probe
    // does and before any frame; on_gui is not called without it.
    Gui& gui = engine.system<Gui>();
    Input& input = engine.system<Input>();
    GuiProbe* probe;
};

TEST_F(GuiTest, ButtonPressesByItsRectangle) {
    struct Case {
        glm::vec2 down, up;
        bool pressed;
        const char* what;
    };
    // The rectangle spans x from 100 up to 300 and y from 100 up to 150, with the far edges left
    // out: 299.5 presses, 300 does not. Both the touch and the release have to be inside, though
    // the finger may move between them.
    const Case cases[] = {
        {{150, 120}, {150, 120}, true, "inside"},
        {{100, 100}, {100, 100}, true, "top-left corner is inside"},
        {{299.5f, 149.5f}, {299.5f, 149.5f}, true, "just inside the bottom-right corner"},
        {{300, 120}, {300, 120}, false, "right edge is outside"},
        {{150, 150}, {150, 150}, false, "bottom edge is outside"},
        {{99.9f, 120}, {99.9f, 120}, false, "left of it"},
        {{150, 120}, {350, 120}, false, "pressed inside, released outside"},
        {{350, 120}, {150, 120}, false, "pressed outside, released inside"},
        {{110, 110}, {290, 140}, true, "moved inside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The probe's counter runs on through all the cases, so each is judged by the change.
        int before = probe->presses;
        tap(c.down, c.up);
        EXPECT_EQ(probe->presses - before, c.pressed ? 1 : 0);
    }
    frames(3);
    // Nine cases of two frames and three idle frames make 21. A case added to the table changes
    // the 9.
    EXPECT_EQ(probe->calls, 2 * 9 + 3);  // once a frame
}

TEST_F(GuiTest, PressIsSeenOnlyInTheFrameOfTheRelease) {
    input.inject_mouse_down({150, 120});
    frames(1);
    EXPECT_EQ(probe->presses, 0);
    // Holding does not repeat the press, and the frame after the release does not report it again.
    frames(5);  // held
    EXPECT_EQ(probe->presses, 0);
    input.inject_mouse_up({150, 120});
    frames(1);
    EXPECT_EQ(probe->presses, 1);
    frames(1);
    EXPECT_EQ(probe->presses, 1);
}

TEST_F(GuiTest, DrawsTheStyleAndItsPressedLookIntoThisFramesCommands) {
    probe->style.normal = {"star_faded", glm::vec4(1), {0, 0, 0, 1}};
    probe->style.pressed = {"star", glm::vec4(1), {1, 1, 1, 1}};
    // The order is left, right, top, bottom. In the 200 by 50 button at 100, 100 the text starts
    // at 100 + 10 and 100 + 5, and is 200 - 10 - 20 = 170 wide and 50 - 5 - 15 = 30 high.
    probe->style.padding = {10, 20, 5, 15};
    probe->style.font_size = 30;
    frames(1);
    ASSERT_EQ(gui.commands().size(), 2u);
    // A reference into a list that the next frame rebuilds, so it must not be used after another
    // frames() call. The background comes before the text, which is then drawn over it.
    const UiDrawCommand& back = gui.commands()[0];
    EXPECT_EQ(back.kind, UiDrawCommand::Kind::quad);
    EXPECT_EQ(back.picture, "star_faded");
    EXPECT_EQ(back.rect, (Rect{100, 100, 200, 50}));
    const UiDrawCommand& text = gui.commands()[1];
    EXPECT_EQ(text.kind, UiDrawCommand::Kind::text);
    EXPECT_EQ(text.text, "Go");
    EXPECT_EQ(text.rect, (Rect{110, 105, 170, 30}));
    EXPECT_EQ(text.font_size, 30);

    input.inject_touch_down(1, {150, 120});
    frames(1);
    ASSERT_EQ(gui.commands().size(), 2u);  // last frame's commands are gone
    EXPECT_EQ(gui.commands()[0].picture, "star");
    EXPECT_EQ(gui.commands()[1].color, glm::vec4(1, 1, 1, 1));
    input.inject_touch_move(1, {500, 500});
    frames(1);
    EXPECT_EQ(gui.commands()[0].picture, "star_faded");  // held, but no longer over it

    // With no behaviour drawing, the list has to come out empty rather than keep the previous
    // frame's button.
    probe->set_enabled(false);
    frames(1);
    EXPECT_TRUE(gui.commands().empty());
}

TEST_F(GuiTest, StyleFromASceneFile) {
    // Returns an empty string on success and the loader's message otherwise. A text that fails to
    // stage is not committed, so the failing cases below leave the world as it was.
    auto load = [&](const std::string& style) {
        SceneFileLoader loader(engine);
        std::string error;
        std::string text = R"({"objects": [{"name": "Stars", "components": [{"type": "GuiProbe", "style": )" + style + "}]}]}";
        if (!loader.stage_text(text, "gui.json", error)) return error;
        loader.commit();
        return std::string();
    };
    ASSERT_EQ(load(R"({"normal": {"background": "star", "text_color": "#FF0000"}, "font_size": 48,
                       "padding": 4, "alignment": "upper_left"})"),
              "");
    const GuiStyle& s = engine.find("Stars")->get_component<GuiProbe>()->style;
    EXPECT_EQ(s.normal.background, "star");
    EXPECT_EQ(s.normal.background_color, glm::vec4(1));  // a picture without a colour shows as it is
    EXPECT_EQ(s.normal.text_color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(s.pressed.background, "star");  // no pressed look: the same as normal
    EXPECT_EQ(s.font_size, 48);
    // A single number sets the same padding on all four sides.
    EXPECT_EQ(s.padding, glm::vec4(4));
    EXPECT_EQ(s.alignment, TextAlignment::upper_left);

    EXPECT_THAT(load(R"({"normal": {"image": "star"}})"),
                HasSubstr("gui.json: Stars: GuiProbe.style: normal: image: unknown key (expected background, background_color, text_color)"));
    EXPECT_THAT(load(R"({"padding": [1, 2, 3]})"),
                HasSubstr("GuiProbe.style: padding: expected [left, right, top, bottom] or one number, got a list"));
    EXPECT_THAT(load(R"({"alignment": "centre"})"), HasSubstr("GuiProbe.style: alignment: expected one of \"upper_left\", "));
}

TEST_F(GuiTest, WithoutAGuiNoOnGuiRuns) {
    // Uses its own engine because the fixture's already has a Gui.
    Engine other(options());
    GuiProbe* p = other.create_object("Scorer").add_component<GuiProbe>();
    other.tick(0.02f);
    EXPECT_EQ(p->calls, 0);
    // Asking for the system is what creates it, and a behaviour that existed before is picked up
    // on the next tick.
    other.system<Gui>();
    other.tick(0.02f);
    EXPECT_EQ(p->calls, 1);
}

}  // namespace
}  // namespace qx
