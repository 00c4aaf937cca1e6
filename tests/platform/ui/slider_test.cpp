// Sliders: the value follows the finger, rounds for whole numbers, and the event fires on change only.
#include "platform/ui/slider.hpp"

#include "ui_world.hpp"

namespace qx {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Exercises the slider through injected touches, direct setter calls, the by-name call
// ui_set_slider and a scene loaded from text. All but the scene test build theirs with slider(),
// which wires on_value_changed to the probe. The probe appends each number it receives, so
// comparing probe().values with a list checks which changes were announced, in what order, and
// that nothing extra fired.
class Sliders : public testing::UiWorld {
protected:
    // A 400 x 40 track in the middle of the screen (x 760..1160).
    Slider& slider(float lo, float hi, bool whole, SliderDirection direction = SliderDirection::horizontal) {
        // The 400 px side follows the direction, so a vertical track spans y 340..740 around the
        // screen centre (960, 540).
        glm::vec2 size = direction == SliderDirection::horizontal ? glm::vec2(400, 40) : glm::vec2(40, 400);
        RectTransform& rt = element(canvas(), "Speed", {0, 0}, size);
        rt.game_object().add_component<Image>();
        Slider& s = *rt.game_object().add_component<Slider>();
        s.direction = direction;
        s.set_min_value(lo);
        s.set_max_value(hi);
        s.set_whole_numbers(whole);
        s.set_value_without_notify(lo);
        // Hooked up last, so nothing done while setting the range and start value can reach the
        // probe, and its list starts empty.
        s.on_value_changed.add(probe().game_object(), "UiProbe.SpeedSlider");
        return s;
    }
};

TEST_F(Sliders, ValueChangedFiresOnlyWhenTheValueChanges) {
    Slider& s = slider(0, 10, true);
    s.set_value(3.4f);   // rounds to 3
    s.set_value(3.2f);   // still 3
    s.set_value(2.5f);   // rounds half away from zero: 3 again
    s.set_value(20);     // clamps to 10
    s.set_value(10);
    s.set_value_without_notify(5);
    // The silent call above already made the value 5, so this is no change and sends nothing.
    s.set_value(5);
    s.set_max_value(4);  // the value has to come down with the range
    // Widening the range leaves the value at 4; it does not return to the earlier 5, and no event
    // is sent.
    s.set_max_value(8);
    EXPECT_THAT(probe().values, ElementsAre(3, 10, 4));
    EXPECT_EQ(s.value(), 4);
}

TEST_F(Sliders, PressAndDragSetTheValueAlongTheTrack) {
    Slider& s = slider(-10, 10, false);
    // 860 is 100 px into a track that starts at 760, so the value is -10 + 100/400 * 20 = -5.
    press(1, {860, 540});  // a quarter along
    EXPECT_FLOAT_EQ(s.value(), -5);
    move(1, {1060, 545});  // three quarters; the drag starts at once, with no threshold
    EXPECT_FLOAT_EQ(s.value(), 5);
    move(1, {2000, 540});  // past the end
    EXPECT_FLOAT_EQ(s.value(), 10);
    // Still past the end: the value stays 10, so the list below holds a single 10.
    move(1, {2100, 540});
    release(1, {2100, 540});
    EXPECT_THAT(probe().values, ElementsAre(-5, 5, 10));
}

TEST_F(Sliders, ALeverSliderMovesByTheFingersTravelFromWhereItIs) {
    Slider& s = slider(-10, 10, false, SliderDirection::vertical);  // y 340 (top) .. 740
    s.relative_drag = true;
    s.set_value_without_notify(0);
    tap({960, 730});  // near full reverse
    EXPECT_FLOAT_EQ(s.value(), 0) << "a tap moves nothing";
    press(1, {960, 700});
    move(1, {960, 600});  // a quarter of the track up
    EXPECT_FLOAT_EQ(s.value(), 5);
    move(1, {960, 100});  // past the top
    EXPECT_FLOAT_EQ(s.value(), 10);
    // Travel counts from the press at y 700, not from where the value hit its limit: 50 px up is
    // 50/400 * 20 = 2.5. The overshoot to y 100 leaves no offset behind.
    move(1, {960, 650});
    release(1, {960, 650});
    EXPECT_FLOAT_EQ(s.value(), 2.5f);
    press(2, {960, 400});  // the next drag goes on from there
    // 40 px down takes 40/400 * 20 = 2 off the 2.5 the last drag left.
    move(2, {960, 440});
    EXPECT_FLOAT_EQ(s.value(), 0.5f);
}

TEST_F(Sliders, VerticalSliderRunsFromBottomToTop) {
    Slider& s = slider(0, 100, true, SliderDirection::vertical);
    press(1, {960, 340 + 40});  // 40 px below the top end of a 400 px track
    EXPECT_EQ(s.value(), 90);
}

TEST_F(Sliders, NonInteractableSliderIgnoresTheFinger) {
    Slider& s = slider(0, 10, false);
    s.interactable = false;
    // One pixel inside the right edge, where a slider that listened would jump to nearly 10.
    press(1, {1160 - 1, 540});
    move(1, {900, 540});
    EXPECT_EQ(s.value(), 0);
    std::string error;
    EXPECT_FALSE(ui_set_slider(engine, "Speed", 3, error));
    EXPECT_EQ(error, "\"Speed\" is not interactable");
    s.interactable = true;
    EXPECT_TRUE(ui_set_slider(engine, "Speed", 3, error));
    EXPECT_FALSE(ui_set_slider(engine, "Nowhere", 3, error));
    EXPECT_EQ(error, "no object \"Nowhere\"");
    // Just the one accepted call is recorded: the refused touch and both failed calls send
    // nothing.
    EXPECT_THAT(probe().values, ElementsAre(3));
}

TEST_F(Sliders, FillAndHandleFollowTheValue) {
    Slider& s = slider(0, 4, true);
    GameObject& area = element(s.game_object(), "Fill Area", {0, 0}, {0, 0}).game_object();
    RectTransform& area_rt = *area.get_component<RectTransform>();
    // Anchors at opposite corners with zero size make the area cover the whole track, so the
    // fill's anchors are fractions of 400 px.
    area_rt.anchor_min = {0, 0};
    area_rt.anchor_max = {1, 1};
    RectTransform& fill = element(area, "Fill", {0, 0}, {0, 0});
    fill.anchor_min = {0, 0};
    fill.anchor_max = {0, 1};
    s.fill_rect = Ref<RectTransform>(fill);
    s.set_value(1);
    frames(1);
    // Value 1 in the range 0..4 is a quarter, which the slider writes to the fill's right anchor:
    // 100 of 400 px.
    EXPECT_FLOAT_EQ(fill.anchor_max.x, 0.25f);
    EXPECT_NEAR(fill.screen_rect().width, 100, 1e-3);
    s.set_value(4);
    frames(1);
    EXPECT_NEAR(fill.screen_rect().width, 400, 1e-3);
}

TEST_F(Sliders, SceneBindingsPassTheValueOrNothing) {
    std::string scene = R"({"objects": [{"name": "Game", "components": [{"type": "UiProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Quality", "components": [
        {"type": "Slider", "min_value": 1, "max_value": 6, "whole_numbers": true, "value": 9, "on_value_changed": [
          {"target": {"ref": "Game"}, "call": "UiProbe.SpeedSlider"},
          {"target": {"ref": "Game"}, "call": "UiProbe.Hit"},
          {"target": {"ref": "Game"}, "call": "UiProbe.Add", "arg": 2}]}]}]}]})";
    ASSERT_EQ(load(scene), "");
    auto* game = engine.find("Game")->get_component<testing::UiProbe>();
    auto* quality = engine.find("Canvas/Quality")->get_component<Slider>();
    EXPECT_EQ(quality->value(), 6);  // brought into range silently
    EXPECT_TRUE(game->values.empty());
    // One change runs all three bindings: SpeedSlider gets the new value, Hit takes no argument,
    // and Add gets the fixed 2 from the scene, not the 4.
    quality->set_value(4);
    EXPECT_THAT(game->values, ElementsAre(4));
    EXPECT_EQ(game->hits, 1);
    EXPECT_EQ(game->added, 2);

    std::string bad = R"({"objects": [{"name": "Game", "components": [{"type": "UiProbe"}]},
        {"name": "S", "components": [{"type": "Slider", "on_value_changed": [
          {"target": {"ref": "Game"}, "call": "UiProbe.Named"}]}]}]})";
    EXPECT_THAT(load(bad), HasSubstr("ui.json: S: Slider.on_value_changed: [0]: call: UiProbe.Named takes a text, "
                                     "but this event passes a number"));
}

}  // namespace
}  // namespace qx
