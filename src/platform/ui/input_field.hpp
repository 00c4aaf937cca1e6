#pragma once
// A one-line text entry. A click gives it focus; typed text (through the input system) goes to
// the end of its text; Backspace takes the last character away; Return, or a press anywhere
// else, ends the edit.
#include <string>

#include "platform/enum_codec.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/selectable.hpp"

namespace qx {

class Text;

enum class ContentType { standard, integer };  // integer: digits, with a minus sign in front

template <>
struct EnumNames<ContentType> {
    static constexpr std::array<std::pair<ContentType, std::string_view>, 2> list{{
        {ContentType::standard, "standard"},
        {ContentType::integer, "integer"},
    }};
};
class InputField final : public Selectable {
public:
    int character_limit = 0;  // characters (not bytes); 0: no limit
    ContentType content_type = ContentType::standard;
    Ref<Text> text_component;  // shows the text
    Ref<Graphic> placeholder;  // shown while the text is empty
    UiEvent<std::string> on_value_changed;
    UiEvent<std::string> on_end_edit;

    const std::string& text() const { return text_; }
    // Fires on_value_changed when the text changes.
    void set_text(std::string text);
    void set_text_without_notify(std::string text);

    bool is_focused() const { return focused_; }
    void focus();
    // Ends the edit: fires on_end_edit when it had focus.
    void end_edit();
    // Typed text in order, '\b' taking a character away and '\n' ending the edit.
    void type(std::string_view typed);

    void pointer_click(const PointerEvent& e) override;
    void on_enable() override;
    void on_disable() override;
    static void describe(Schema<InputField>& s);

private:
    void show();
    void release_focus();
    std::string text_;
    bool focused_ = false;
};

}  // namespace qx
