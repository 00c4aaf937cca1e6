/*
 * Connects controls to the UI system and shows their state through a graphic's tint. Enabling a
 * handler adds it to the system and disabling removes it. Pointer events set the pressed state,
 * and ui_update recomputes the tint from it; Button adds a short dip in scale, a sound and the
 * click event.
 */
#include "platform/ui/selectable.hpp"

#include <algorithm>

#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/lookup.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_system.hpp"

namespace qx {

// ---- PointerHandler ----

RectTransform& PointerHandler::rect_transform() const { return ensure_rect_transform(game_object()); }

void PointerHandler::awake() { ensure_rect_transform(game_object()); }

void PointerHandler::on_enable() { engine().system<UiSystem>().add(*this); }

void PointerHandler::on_disable() {
    if (UiSystem* ui = engine().find_system<UiSystem>()) ui->remove(*this);
}

// ---- Selectable ----

void Selectable::describe(Schema<Selectable>& s) {
    s.field("interactable", &Selectable::interactable)
        .field("target_graphic", &Selectable::target_graphic)
        .field("normal_color", &Selectable::normal_color)
        .field("pressed_color", &Selectable::pressed_color)
        .field("disabled_color", &Selectable::disabled_color);
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = target_graphic.get()) return g;
    return find_registered<Graphic>(game_object());
}

void Selectable::refresh_tint() {
    // Forgets the press, so a control disabled while held does not come back looking pressed.
    if (!interactable) pressed_ = false;
    if (Graphic* g = graphic()) g->tint = !interactable ? disabled_color : pressed_ ? pressed_color : normal_color;
}

void Selectable::pointer_down(const PointerEvent&) {
    pressed_ = is_interactable();
    refresh_tint();
}

void Selectable::pointer_up(const PointerEvent&) {
    pressed_ = false;
    refresh_tint();
}

// Repeated at each update, so a change written straight to interactable or a colour shows without
// a setter.
void Selectable::ui_update(float) { refresh_tint(); }

void Selectable::on_disable() {
    pressed_ = false;
    if (Graphic* g = graphic()) g->tint = normal_color;
    PointerHandler::on_disable();
}

// ---- Button ----

void Button::describe(Schema<Button>& s) {
    s.field("on_click", &Button::on_click).field("press_sound", &Button::press_sound);
}

// Full dip right after a press, easing back to 1: with a dip_scale of 0.9 and half the time left,
// 1 - 0.1 * 0.5 = 0.95.
float Button::visual_scale() const { return 1 - (1 - dip_scale) * (dip_left_ / dip_seconds); }

void Button::pointer_down(const PointerEvent& e) {
    Selectable::pointer_down(e);
    if (!is_interactable()) return;
    dip_left_ = dip_seconds;
    if (!press_sound) return;
    if (AudioSource* source = game_object().get_component_in_parent<AudioSource>()) source->play_one_shot(press_sound);
}

void Button::pointer_click(const PointerEvent&) {
    // Checked again, as the button may have been disabled since the press.
    if (is_interactable()) on_click.invoke(*this, "on_click");
}

void Button::ui_update(float real_dt) {
    Selectable::ui_update(real_dt);
    // Held at 0, where visual_scale is exactly 1.
    dip_left_ = std::max(0.0f, dip_left_ - real_dt);
}

}  // namespace qx
