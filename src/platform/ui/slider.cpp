/*
 * Turns touches and calls from code into a slider's value and moves the fill and handle to match.
 * A touch position becomes a share of the slide area, the share becomes a value, and set clamps
 * it, updates the anchors and may fire the event. The range may run backwards, with max below min.
 * In a relative drag begin_drag has to run before drag, as it records the start that
 * follow_pointer counts from.
 */
#include "platform/ui/slider.hpp"

#include <algorithm>
#include <cmath>

#include "platform/ui/rect_transform.hpp"

namespace qx {

void Slider::describe(Schema<Slider>& s) {
    s.field("min_value", &Slider::min_)
        .field("max_value", &Slider::max_)
        .field("whole_numbers", &Slider::whole_)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction)
        .field("fill_rect", &Slider::fill_rect)
        .field("handle_rect", &Slider::handle_rect)
        .field("on_value_changed", &Slider::on_value_changed)
        .field("relative_drag", &Slider::relative_drag);
}

float Slider::clamp_value(float v) const {
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    // Infinity and NaN become the low end; std::clamp would let NaN through.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return whole_ ? std::round(v) : v;
}

void Slider::set(float v, bool notify) {
    v = clamp_value(v);
    if (v == value_) {
        // The anchors are redone even for an unchanged value: with value 5 on a range from 0,
        // raising the maximum from 10 to 20 shifts the handle from 0.5 to 0.25.
        update_visuals();
        return;
    }
    value_ = v;
    update_visuals();
    if (notify) on_value_changed.invoke(*this, "on_value_changed", value_);
}

void Slider::set_value(float v) { set(v, true); }
void Slider::set_value_without_notify(float v) { set(v, false); }

// Holds for a reversed range too: min 10, max 0 and value 2.5 give 0.75.
float Slider::normalized_value() const { return min_ == max_ ? 0 : (value_ - min_) / (max_ - min_); }
void Slider::set_normalized_value(float t) { set_value(min_ + (max_ - min_) * std::clamp(t, 0.0f, 1.0f)); }

void Slider::set_min_value(float v) {
    min_ = v;
    set_value(value_);
}

void Slider::set_max_value(float v) {
    max_ = v;
    set_value(value_);
}

void Slider::set_whole_numbers(bool on) {
    whole_ = on;
    set_value(value_);
}

void Slider::on_enable() {
    Selectable::on_enable();
    set_value_without_notify(value_);  // a scene value outside the range comes back in, silently
    update_visuals();
}

bool Slider::pointer_share(glm::vec2 px, float& share) const {
    // The handle travels inside its parent (the slide area); without one, inside the slider.
    RectTransform* area = &rect_transform();
    if (RectTransform* h = handle_rect.get(); h && h->parent_rect()) area = h->parent_rect();
    else if (RectTransform* f = fill_rect.get(); f && f->parent_rect()) area = f->parent_rect();
    glm::vec2 local;
    if (!area->screen_to_local(px, local)) return false;
    int axis = direction == SliderDirection::horizontal ? 0 : 1;
    float length = area->size()[axis];
    if (length <= 0) return false;
    // Not clamped: with a low edge at -50 and a length of 200, local 0 gives 0.25, and a point
    // past an end falls outside 0 to 1.
    share = (local[axis] - area->rect_min()[axis]) / length;
    return true;
}

void Slider::follow_pointer(glm::vec2 px) {
    float share = 0;
    if (!is_interactable() || !pointer_share(px, share)) return;
    if (!relative_drag) {
        set_normalized_value(share);
        return;
    }
    const float t = min_ == max_ ? 0 : (drag_start_value_ - min_) / (max_ - min_);
    // Measured from the start of the drag, not the last move, so whole-number rounding cannot
    // swallow slow travel: on 0 to 10 from 3, a travel of 0.06 gives 3.6, set as 4.
    set_normalized_value(t + share - drag_start_share_);
}

void Slider::pointer_down(const PointerEvent& e) {
    Selectable::pointer_down(e);
    if (!relative_drag) follow_pointer(e.position);
}

void Slider::begin_drag(const PointerEvent& e) {
    // Counted from where the finger went down, so the threshold a drag needs is not lost.
    drag_start_value_ = value_;
    // pointer_share leaves its output alone on failure, so the current position stands in when the
    // press point cannot be mapped.
    if (!pointer_share(e.press_position, drag_start_share_)) pointer_share(e.position, drag_start_share_);
}

void Slider::drag(const PointerEvent& e) { follow_pointer(e.position); }

void Slider::update_visuals() {
    int axis = direction == SliderDirection::horizontal ? 0 : 1;
    float t = std::clamp(normalized_value(), 0.0f, 1.0f);
    if (RectTransform* f = fill_rect.get()) {
        f->anchor_min[axis] = 0;
        f->anchor_max[axis] = t;
    }
    if (RectTransform* h = handle_rect.get()) {
        h->anchor_min[axis] = t;
        h->anchor_max[axis] = t;
    }
}

}  // namespace qx
