// Touch phases, the pointer, keys and named buttons, and the screen.
#include "platform/input/input.hpp"

#include <string>

#include "test_world.hpp"

namespace qx {
namespace {

class InputTest : public testing::TestWorld {
protected:
    // Touch, mouse, key, wheel and text events wait until the next frame, so tests inject, run a
    // frame and then read. A resize takes effect at once.
    Input& in = engine.system<Input>();
    void frame() { frames(1); }
};

TEST_F(InputTest, TouchPhasesAcrossFrames) {
    in.inject_touch_down(7, {100, 200});
    frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].finger_id, 7);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::began);
    EXPECT_EQ(in.touches()[0].delta, glm::vec2(0, 0));

    frame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::stationary);

    // The delta runs from the position at the last frame to the newest one: 130 - 100 = 30 and 180
    // - 200 = -20. The stop in between leaves no trace.
    in.inject_touch_move(7, {110, 190});
    in.inject_touch_move(7, {130, 180});
    frame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::moved);
    EXPECT_EQ(in.touches()[0].delta, glm::vec2(30, -20));  // both moves of the frame
    EXPECT_EQ(in.touches()[0].position, glm::vec2(130, 180));

    frame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::stationary);
    EXPECT_EQ(in.touches()[0].delta, glm::vec2(0, 0));

    // A lifted finger stays in the list for one more frame, marked as ended and at the place where
    // it was lifted. Without that frame, code that reads touches could not see the release.
    in.inject_touch_up(7, {135, 180});
    frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::ended);
    EXPECT_EQ(in.touches()[0].position, glm::vec2(135, 180));

    frame();
    EXPECT_EQ(in.touch_count(), 0);
}

TEST_F(InputTest, CancelledTouchLastsOneFrame) {
    in.inject_touch_down(1, {5, 5});
    frame();
    in.inject_touch_cancel(1);
    frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::cancelled);
    EXPECT_FALSE(in.pointer_up());  // a cancelled touch was not released
    frame();
    EXPECT_EQ(in.touch_count(), 0);
}

TEST_F(InputTest, PressAndReleaseBetweenTwoFramesShowBothPhases) {
    // A quick tap arrives as down and up before one frame: it must not vanish unseen.
    in.inject_touch_down(3, {50, 60});
    in.inject_touch_up(3, {50, 60});
    in.inject_touch_down(4, {70, 80});  // later events keep their order behind the held-back one
    frame();
    // The release of finger 3 is held back because its press has not been shown yet, and the press
    // of finger 4 waits behind it. The first frame therefore has one touch, the second has both.
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::began);
    frame();
    ASSERT_EQ(in.touch_count(), 2);
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::ended);
    EXPECT_EQ(in.touches()[1].phase, TouchPhase::began);

    // Keys follow the same rule as touches: a press and release queued together are spread over
    // two frames.
    in.inject_key_down("Escape");
    in.inject_key_up("Escape");
    frame();
    EXPECT_TRUE(in.get_key_down("Escape"));
    EXPECT_TRUE(in.get_button_down("Quit"));
    frame();
    EXPECT_TRUE(in.get_key_up("Escape"));
    EXPECT_TRUE(in.get_button_up("Quit"));
}

TEST_F(InputTest, NamedButtonsFollowTheirKeys) {
    struct Case {
        const char* button;
        const char* key;
    };
    // Each button has two keys, and either one works it alone. The press, hold and release frames
    // are checked for every pair.
    for (Case c : {Case{"Quit", "Escape"}, Case{"Quit", "AC Back"}, Case{"ZoomIn", "+"}, Case{"ZoomIn", "Keypad +"},
                   Case{"ZoomOut", "-"}, Case{"ZoomOut", "Keypad -"}}) {
        SCOPED_TRACE(std::string(c.button) + " / " + c.key);
        in.inject_key_down(c.key);
        frame();
        EXPECT_TRUE(in.get_button_down(c.button));
        EXPECT_TRUE(in.get_button(c.button));
        // A key must not reach any button but its own.
        for (const char* other : {"Quit", "ZoomIn", "ZoomOut"}) {
            if (std::string(other) != c.button) {
                EXPECT_FALSE(in.get_button(other)) << other;
            }
        }
        // The down state lasts for the first frame only, while get_button stays true as long as
        // the key is held. In the release frame get_button is already false.
        frame();
        EXPECT_FALSE(in.get_button_down(c.button));
        EXPECT_TRUE(in.get_button(c.button));
        in.inject_key_up(c.key);
        frame();
        EXPECT_TRUE(in.get_button_up(c.button));
        EXPECT_FALSE(in.get_button(c.button));
    }
}

TEST_F(InputTest, ButtonHeldByTwoKeysIsReleasedByTheLast) {
    in.inject_key_down("+");
    in.inject_key_down("Keypad +");
    frame();
    // A button is held while at least one of its keys is. Its release is the change of the button
    // as a whole, so letting go of the first key reports nothing.
    in.inject_key_up("+");
    frame();
    EXPECT_TRUE(in.get_button("ZoomIn"));
    EXPECT_FALSE(in.get_button_up("ZoomIn"));
    in.inject_key_up("Keypad +");
    frame();
    EXPECT_TRUE(in.get_button_up("ZoomIn"));
}

TEST_F(InputTest, WheelZoomsForOneFrame) {
    // A wheel has no release of its own, so a turn counts as a button pressed for one frame and
    // let go in the next. The sign picks the button: positive for ZoomIn, negative for ZoomOut.
    in.inject_wheel(1);
    frame();
    EXPECT_TRUE(in.get_button_down("ZoomIn"));
    EXPECT_FALSE(in.get_button("ZoomOut"));
    EXPECT_FLOAT_EQ(in.wheel(), 1);
    frame();
    EXPECT_FALSE(in.get_button("ZoomIn"));
    EXPECT_TRUE(in.get_button_up("ZoomIn"));
    in.inject_wheel(-2);
    frame();
    EXPECT_TRUE(in.get_button_down("ZoomOut"));
    EXPECT_FALSE(in.get_button("ZoomIn"));
}

TEST_F(InputTest, ScriptedButtonTapPressesThenReleases) {
    // One call queues both halves, and they come out in two frames as with a quick tap on a key.
    // It returns whether the button exists.
    EXPECT_TRUE(in.inject_button_tap("Quit"));
    frame();
    EXPECT_TRUE(in.get_button_down("Quit"));
    frame();
    EXPECT_TRUE(in.get_button_up("Quit"));
}

TEST_F(InputTest, UnknownButtonIsLoggedOnce) {
    // Three calls through three different methods share one log line, so code that asks every
    // frame does not flood the log. The answer for an unknown name is false.
    EXPECT_FALSE(in.get_button("Jump"));
    EXPECT_FALSE(in.get_button_down("Jump"));
    EXPECT_FALSE(in.inject_button_tap("Jump"));
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(logged("input: no button named \"Jump\" (there are Quit, ZoomIn and ZoomOut)"));
}

TEST_F(InputTest, MouseIsTheFirstTouchWhileItsButtonIsHeld) {
    // Moving without the button moves the pointer but makes no touch, so hovering can't be taken
    // for a drag.
    in.inject_mouse_move({10, 20});
    frame();
    EXPECT_EQ(in.touch_count(), 0);
    EXPECT_EQ(in.pointer_position(), glm::vec2(10, 20));
    EXPECT_FALSE(in.pointer_held());

    in.inject_mouse_down({15, 25});
    frame();
    ASSERT_EQ(in.touch_count(), 1);
    EXPECT_EQ(in.touches()[0].finger_id, Input::mouse_finger);
    EXPECT_TRUE(in.pointer_down());
    EXPECT_TRUE(in.pointer_held());

    // The delta is measured from the press at x 15, giving 25, and not from the earlier hover at x
    // 10.
    in.inject_mouse_move({40, 25});
    frame();
    EXPECT_EQ(in.touches()[0].phase, TouchPhase::moved);
    EXPECT_EQ(in.touches()[0].delta, glm::vec2(25, 0));
    EXPECT_FALSE(in.pointer_down());

    in.inject_mouse_up({40, 25});
    frame();
    EXPECT_TRUE(in.pointer_up());
    EXPECT_FALSE(in.pointer_held());
    frame();
    EXPECT_FALSE(in.pointer_up());
    // With no touch left, the pointer stays where it was last seen.
    EXPECT_EQ(in.pointer_position(), glm::vec2(40, 25));
}

TEST_F(InputTest, PointerIsTheFingerThatTouchedFirst) {
    // Both presses show in the same frame, since they belong to different fingers; the order of
    // arrival decides which one is the pointer.
    in.inject_touch_down(1, {10, 10});
    in.inject_touch_down(2, {90, 90});
    frame();
    EXPECT_EQ(in.pointer_position(), glm::vec2(10, 10));
    // Finger 1 is still the pointer in the frame it ends, so its release is reported. Only in the
    // frame after does finger 2 take over, and then as already held: a new press there could set
    // off a button under it.
    in.inject_touch_up(1, {10, 10});
    frame();
    EXPECT_TRUE(in.pointer_up());
    frame();
    EXPECT_EQ(in.pointer_position(), glm::vec2(90, 90));
    EXPECT_TRUE(in.pointer_held());
    EXPECT_FALSE(in.pointer_down());  // the second finger does not press again
}

TEST_F(InputTest, TypedTextKeepsEditingKeysInOrder) {
    // Backspace and Return arrive as key events but come out as \b and \n at their place in the
    // text. The 4 is not removed here; whoever reads the text applies the edits in order.
    // Characters of more than one byte pass through unchanged.
    in.inject_text("4");
    in.inject_key_down("Backspace");
    in.inject_text("жи");
    in.inject_key_down("Return");
    frame();
    EXPECT_EQ(in.text_typed(), "4\bжи\n");
    // Typed text lasts for one frame, so it has to be read in every frame or it is lost.
    frame();
    EXPECT_EQ(in.text_typed(), "");
}

TEST_F(InputTest, ScreenSizeAndOrientation) {
    in.inject_resize(1080, 1920);
    EXPECT_TRUE(in.portrait());
    EXPECT_EQ(in.screen_size(), glm::vec2(1080, 1920));
    // A screen with a side of zero has no usable aspect ratio, so the size is logged and the last
    // good one stays.
    in.inject_resize(0, 500);
    EXPECT_TRUE(logged("input: ignored a screen size of 0x500"));
    EXPECT_EQ(in.screen_width(), 1080);
    in.inject_resize(800, 800);
    EXPECT_FALSE(in.portrait());  // square is not portrait
    // Density-independent pixels are counted at 160 dpi: at 320 dpi each is two pixels wide, so 48
    // become 96.
    in.set_dpi(320);
    EXPECT_FLOAT_EQ(in.dp_to_px(48), 96);
}

}  // namespace
}  // namespace qx
