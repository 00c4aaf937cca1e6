/*
 * Edits a UTF-8 string from typed characters and reports changes through events. Typed text is
 * built up in a copy and handed to set_text, which stores it, refreshes the display and notifies.
 * Focus is held both in focused_ and in UiSystem, and release_focus clears the two together.
 * Disabling the field gives up focus without firing on_end_edit.
 */
#include "platform/ui/input_field.hpp"

#include "platform/engine.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/ui_system.hpp"

namespace qx {

namespace {

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t count_characters(std::string_view s) {
    std::size_t n = 0;
    for (char c : s) n += continuation_byte(c) ? 0 : 1;
    return n;
}

// The byte length of the UTF-8 sequence that starts with c (1 for a stray byte).
std::size_t sequence_length(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u >= 0xF0) return 4;
    if (u >= 0xE0) return 3;
    if (u >= 0xC0) return 2;
    return 1;
}

}  // namespace

void InputField::describe(Schema<InputField>& s) {
    s.field("text", &InputField::text_)
        .field("character_limit", &InputField::character_limit)
        .field("content_type", &InputField::content_type)
        .field("text_component", &InputField::text_component)
        .field("placeholder", &InputField::placeholder)
        .field("on_value_changed", &InputField::on_value_changed)
        .field("on_end_edit", &InputField::on_end_edit);
}

void InputField::show() {
    if (Text* t = text_component.get()) t->text = text_;
    if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

void InputField::set_text_without_notify(std::string text) {
    text_ = std::move(text);
    show();
}

void InputField::set_text(std::string text) {
    if (text == text_) return;
    // The text is stored and shown before the event fires, so listeners already see the new value.
    set_text_without_notify(std::move(text));
    on_value_changed.invoke(*this, "on_value_changed", text_);
}

void InputField::focus() {
    if (focused_ || !is_interactable()) return;
    focused_ = true;
    engine().system<UiSystem>().set_focus(this);
}

void InputField::release_focus() {
    // Cleared before UiSystem is told, so an end_edit called from there returns at once and cannot
    // fire on_end_edit twice.
    focused_ = false;
    if (UiSystem* ui = engine().find_system<UiSystem>(); ui && ui->focus() == this) ui->set_focus(nullptr);
}

void InputField::end_edit() {
    if (!focused_) return;
    release_focus();
    on_end_edit.invoke(*this, "on_end_edit", text_);
}

void InputField::type(std::string_view typed) {
    if (!focused_) return;
    // Working on a copy means a whole batch of characters fires on_value_changed at most once.
    std::string text = text_;
    for (std::size_t i = 0; i < typed.size();) {
        char c = typed[i];
        if (c == '\n') {
            // Text typed before the newline is stored first, so on_end_edit carries it; whatever
            // follows the newline is dropped.
            set_text(std::move(text));
            end_edit();
            return;
        }
        if (c == '\b') {
            while (!text.empty() && continuation_byte(text.back())) text.pop_back();
            // The loop removed the trailing bytes and this removes the lead byte, so a multi-byte
            // character goes as a whole.
            if (!text.empty()) text.pop_back();
            ++i;
            continue;
        }
        // Clamped so that a sequence cut short at the end of typed does not reach past it.
        std::size_t n = std::min(sequence_length(c), typed.size() - i);
        std::string_view ch = typed.substr(i, n);
        i += n;
        if (static_cast<unsigned char>(c) < 0x20) continue;  // other control characters
        if (content_type == ContentType::integer) {
            bool digit = c >= '0' && c <= '9';
            // Typing "4-2" into an empty field gives "42", as the minus no longer comes first.
            bool minus = c == '-' && text.empty();
            if (!digit && !minus) continue;
        }
        // The loop goes on at the limit, because a later backspace or newline must still take
        // effect.
        if (character_limit > 0 && count_characters(text) >= static_cast<std::size_t>(character_limit)) continue;
        text += ch;
    }
    set_text(std::move(text));
}

void InputField::pointer_click(const PointerEvent&) { focus(); }

void InputField::on_enable() {
    Selectable::on_enable();
    show();
}

void InputField::on_disable() {
    release_focus();
    Selectable::on_disable();
}

}  // namespace qx
