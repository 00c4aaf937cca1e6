// Input fields: focus on click, typing through the input system, content types and limits.
#include "platform/ui/input_field.hpp"

#include "ui_world.hpp"

namespace qx {
namespace {

using ::testing::ElementsAre;

// Puts one input field in the middle of the screen and drives it with taps, injected text and key
// presses. A tap or focus() gives a field the focus; typed text then goes to that field, passes
// its content type and character limit, and appears in the Text it refers to. Return, a tap
// elsewhere or focusing another field ends the edit and calls on_end_edit. Text typed while no
// field has the focus is dropped.
class InputFields : public testing::UiWorld {
protected:
    InputFields() {
        RectTransform& rt = element(canvas(), "Answer", {0, 0}, {300, 80});
        rt.game_object().add_component<Image>();
        field = rt.game_object().add_component<InputField>();
        shown = element(rt.game_object(), "Text", {0, 0}, {300, 80}).game_object().add_component<Text>();
        // The label covers the whole field and lies in front of it, so as a raycast target it
        // would take the touches meant for the field.
        shown->raycast_target = false;
        field->text_component = Ref<Text>(shown);
    }
    void type(std::string_view text) {
        input.inject_text(text);
        // One call is one frame's text, which is why typing "57" reports one change and not two.
        frames(1);
    }
    void key(const char* name) {
        input.inject_key_down(name);
        input.inject_key_up(name);
        frames(2);
    }
    InputField* field;
    Text* shown;
};

TEST_F(InputFields, ClickFocusesAndTypedTextArrives) {
    field->on_value_changed.add(probe().game_object(), "UiProbe.Named");
    field->on_end_edit.add(probe().game_object(), "UiProbe.Hit");
    type("5");
    EXPECT_EQ(field->text(), "");  // not focused yet
    tap({960, 540});
    EXPECT_TRUE(field->is_focused());
    EXPECT_TRUE(input.text_input_wanted());
    type("57");
    type("9");
    EXPECT_EQ(field->text(), "579");
    EXPECT_EQ(shown->text, "579");
    EXPECT_THAT(probe().texts, ElementsAre("57", "579"));
    key("Backspace");
    EXPECT_EQ(field->text(), "57");
    EXPECT_EQ(probe().hits, 0);
    key("Return");
    EXPECT_FALSE(field->is_focused());
    EXPECT_FALSE(input.text_input_wanted());
    EXPECT_EQ(probe().hits, 1);
    type("1");
    EXPECT_EQ(field->text(), "57");
}

TEST_F(InputFields, PressElsewhereEndsTheEdit) {
    field->on_end_edit.add(probe().game_object(), "UiProbe.Named");
    tap({960, 540});
    type("12");
    tap({100, 100});
    EXPECT_FALSE(field->is_focused());
    EXPECT_THAT(probe().texts, ElementsAre("12"));
    tap({100, 100});
    EXPECT_THAT(probe().texts, ElementsAre("12"));  // ends once
}

TEST_F(InputFields, FocusMovesFromOneFieldToTheOther) {
    auto& other = *element(canvas("Second"), "Name", {0, 300}, {300, 80}).game_object().add_component<InputField>();
    field->on_end_edit.add(probe().game_object(), "UiProbe.Named");
    field->focus();
    type("1");
    other.focus();
    EXPECT_FALSE(field->is_focused());
    EXPECT_THAT(probe().texts, ElementsAre("1"));
    EXPECT_EQ(ui.focus(), &other);
    type("2");
    EXPECT_EQ(other.text(), "2");
    EXPECT_EQ(field->text(), "1");
}

TEST_F(InputFields, IntegerFieldTakesDigitsAndALeadingMinus) {
    field->content_type = ContentType::integer;
    tap({960, 540});
    type("-4a2-5 x");
    // A minus counts only at the front: "-", "4", "2" and "5" stay, while the letters, the space
    // and the second minus go.
    EXPECT_EQ(field->text(), "-425");
}

TEST_F(InputFields, LimitAndBackspaceCountCharactersNotBytes) {
    field->character_limit = 3;
    tap({960, 540});
    type("жи星ok");
    // These three characters take 2 + 2 + 3 = 7 bytes in UTF-8, so a limit of 3 bytes would have
    // left only the first.
    EXPECT_EQ(field->text(), "жи星");
    type("\b\b");
    EXPECT_EQ(field->text(), "ж");
    // One character is left; the surplus backspaces do nothing.
    type("\b\b\b");
    EXPECT_EQ(field->text(), "");
}

TEST_F(InputFields, UnusableFieldTakesNoFocus) {
    field->interactable = false;
    tap({960, 540});
    EXPECT_FALSE(field->is_focused());
    field->interactable = true;
    tap({960, 540});
    EXPECT_TRUE(field->is_focused());
    field->game_object().set_active(false);
    EXPECT_FALSE(field->is_focused());
    frames(1);
    EXPECT_FALSE(input.text_input_wanted());
}

}  // namespace
}  // namespace qx
