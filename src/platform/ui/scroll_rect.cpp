/*
 * Moves the content under a pointer drag and, once released, lets it glide or spring back into the
 * view. A drag is measured in the view's own units from the press point and content position
 * stored by begin_drag, so drag does not add up small steps. While the drag lasts, ui_update
 * samples the content's speed; afterwards it spends that speed. Both rely on overshoot, which
 * compares content and view bounds in the same units and returns the shift that would bring the
 * content back.
 */
#include "platform/ui/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

#include "platform/math.hpp"
#include "platform/ui/rect_transform.hpp"

namespace qx {

namespace {

// How far content pulled over by `over` follows the finger: less and less the further it goes,
// never more than half the view.
float rubber_band(float over, float view) {
    if (view <= 0) return 0;
    // Only the denominator uses the absolute value, so the result keeps the sign of over. With a
    // view of 100, a pull of 20 gives 1000 / 110, about 9.1, and a pull of 100 gives 5000 / 150,
    // about 33.3.
    return over * view * 0.5f / (view + 0.5f * std::fabs(over));
}

constexpr float snap_distance = 0.01f;  // canvas units
// Exponential slowing never reaches zero by itself, so a glide below this speed is stopped.
constexpr float rest_speed = 1.0f;      // canvas units per second

}  // namespace

void ScrollRect::describe(Schema<ScrollRect>& s) {
    s.field("content", &ScrollRect::content)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("inertia", &ScrollRect::inertia)
        .field("deceleration_rate", &ScrollRect::deceleration_rate)
        .field("elasticity", &ScrollRect::elasticity);
}

ScrollRect::Bounds ScrollRect::view_bounds() const {
    const RectTransform& rt = rect_transform();
    return {rt.rect_min(), rt.rect_min() + rt.size()};
}

// Needs content to be set; the callers check. All four corners are transformed because a rotated
// content has its extremes at any of them.
ScrollRect::Bounds ScrollRect::content_bounds() const {
    const RectTransform& c = *content;
    glm::mat4 to_view = transform().world_to_local() * c.transform().local_to_world();
    glm::vec2 lo = c.rect_min(), hi = lo + c.size();
    Bounds b{glm::vec2(INFINITY), glm::vec2(-INFINITY)};
    for (glm::vec2 corner : {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)}) {
        glm::vec2 p(to_view * glm::vec4(corner, 0, 1));
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

glm::vec2 ScrollRect::overshoot(glm::vec2 delta) const {
    Bounds view = view_bounds(), c = content_bounds();
    c.min += delta;
    c.max += delta;
    glm::vec2 out{0};
    for (int axis = 0; axis < 2; ++axis) {
        // Padding the smaller content to the view's size makes the edge tests below serve both
        // cases. With a view of 100 and a content of 60, extra is 40: added to the right it aligns
        // the left edges, added below it aligns the top edges.
        float extra = (view.max[axis] - view.min[axis]) - (c.max[axis] - c.min[axis]);
        // Content smaller than the view rests against its left or top edge.
        if (extra > 0) {
            if (axis == 0) c.max[axis] += extra;
            else c.min[axis] -= extra;
        }
        if (c.min[axis] > view.min[axis]) out[axis] = view.min[axis] - c.min[axis];
        else if (c.max[axis] < view.max[axis]) out[axis] = view.max[axis] - c.max[axis];
    }
    return mask(out);
}

void ScrollRect::move_content_to(glm::vec2 anchored) {
    if (anchored != content->anchored_position()) content->set_anchored_position(anchored);
}

void ScrollRect::begin_drag(const PointerEvent& e) {
    if (!content || !rect_transform().screen_to_local(e.position, press_local_)) return;
    content_start_ = content->anchored_position();
    last_position_ = content_start_;
    velocity_ = {0, 0};
    dragging_ = true;
}

void ScrollRect::drag(const PointerEvent& e) {
    glm::vec2 local;
    if (!dragging_ || !content || !rect_transform().screen_to_local(e.position, local)) return;
    glm::vec2 current = content->anchored_position();
    // A locked axis keeps its current position, as the mask zeroes its whole change.
    glm::vec2 want = current + mask(content_start_ + (local - press_local_) - current);
    glm::vec2 over = overshoot(want - current);
    glm::vec2 view = view_bounds().max - view_bounds().min;
    for (int axis = 0; axis < 2; ++axis) {
        // Adding over would put the content exactly on the edge; taking off the rubber band leaves
        // part of the pull visible. Pulled 100 too far right in a view of 100, over is -100 and
        // want moves by -66.7, so 33.3 still shows.
        if (over[axis] != 0) want[axis] += over[axis] - rubber_band(over[axis], view[axis]);
    }
    move_content_to(want);
}

// The velocity is kept, for ui_update to glide on with.
void ScrollRect::end_drag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::on_disable() {
    dragging_ = false;
    velocity_ = {0, 0};
    PointerHandler::on_disable();
}

void ScrollRect::ui_update(float dt) {
    // A zero dt would divide by zero in the speed below.
    if (!content || dt <= 0) return;
    glm::vec2 position = content->anchored_position();
    if (dragging_) {
        // Keep a smoothed speed of the finger for the glide after release.
        if (inertia) velocity_ += (mask((position - last_position_) / dt) - velocity_) * std::min(1.0f, dt * 10);
        last_position_ = position;
        return;
    }
    glm::vec2 over = overshoot({0, 0});
    for (int axis = 0; axis < 2; ++axis) {
        float& v = velocity_[axis];
        if (over[axis] != 0) {
            float target = position[axis] + over[axis];
            // The floor keeps the smoothing time above zero when elasticity is set to 0.
            position[axis] = smooth_damp(position[axis], target, v, std::max(elasticity, 1e-3f), dt);
            if (std::fabs(target - position[axis]) < snap_distance) {
                position[axis] = target;
                v = 0;
            }
        } else if (inertia) {
            // Raising the rate to dt makes the glide independent of the frame rate: at 0.135, a
            // speed of 1000 is 135 after one second, however many frames that took.
            v *= std::pow(std::clamp(deceleration_rate, 0.0f, 1.0f), dt);
            if (std::fabs(v) < rest_speed) v = 0;
            position[axis] += v * dt;
        } else {
            v = 0;
        }
    }
    velocity_ = mask(velocity_);
    move_content_to(position);
}

glm::vec2 ScrollRect::normalized_position() const {
    if (!content) return {0, 0};
    Bounds view = view_bounds(), c = content_bounds();
    glm::vec2 out{0};
    for (int axis = 0; axis < 2; ++axis) {
        float range = (c.max[axis] - c.min[axis]) - (view.max[axis] - view.min[axis]);
        if (range > 0) out[axis] = (view.min[axis] - c.min[axis]) / range;
    }
    return out;
}

void ScrollRect::set_normalized_position(glm::vec2 p) {
    if (!content) return;
    Bounds view = view_bounds(), c = content_bounds();
    glm::vec2 position = content->anchored_position();
    for (int axis = 0; axis < 2; ++axis) {
        float range = (c.max[axis] - c.min[axis]) - (view.max[axis] - view.min[axis]);
        if (range <= 0) continue;
        // The content's lower edge belongs p * range below the view's. With a content of 300 and a
        // view of 100, range is 200, and p = 0.25 puts that edge 50 before the view's. p is not
        // clamped, so a value outside 0 to 1 is left to the spring.
        position[axis] += (view.min[axis] - p[axis] * range) - c.min[axis];
        velocity_[axis] = 0;
    }
    move_content_to(position);
}

}  // namespace qx
