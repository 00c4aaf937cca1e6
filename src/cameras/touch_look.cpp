/*
 * Turns the first finger's movement into pitch and yaw, added to the local Euler angles. A frame
 * gets that far only with a touch down, the pointer inside the inner rectangle, the first finger
 * moving and, when limited_ is set, a small enough yaw.
 */
#include "cameras/touch_look.hpp"

#include "platform/engine.hpp"
#include "platform/input/input.hpp"

namespace qx {

void TouchLook::update() {
    const Input& input = engine().system<Input>();
    if (input.touch_count() == 0) return;
    // The active rectangle in whole pixels from the bottom-left corner, as the screen reports it.
    const int w = input.screen_width(), h = input.screen_height();
    // The division drops its remainder before the multiplication: a width of 1083 gives left 135
    // and right 135 + 810 = 945.
    const float left = static_cast<float>(w / 8), bottom = static_cast<float>(h / 8);
    const float right = left + static_cast<float>(w / 8 * 6), top = bottom + static_cast<float>(h / 8 * 6);
    const glm::vec2 p = input.pointer_position();
    // The pointer's y counts down from the top, so it is flipped to match bottom and top.
    const float up = static_cast<float>(h) - p.y;
    if (!(p.x >= left && p.x < right && up >= bottom && up < top)) return;
    const Touch& first = input.touches()[0];
    if (first.phase != TouchPhase::moved) return;

    const float dt = engine().time().delta();
    const float dx = first.delta.x, dy = -first.delta.y;  // y up, as the turn is reckoned
    // A drag of 10 pixels at sensitivity 5 in a 0.02 second frame turns 1 degree.
    float pitch = dy * sensitivityY * dt;
    float yaw = dx * sensitivityX * dt;
    if (!invertY) pitch = -pitch;
    if (!invertX) yaw = -yaw;
    // The whole frame is dropped, pitch included; the yaw is not clamped to 90.
    if (limited_ && (yaw < -90 || yaw > 90)) return;
    transform().set_local_euler_angles(transform().local_euler_angles() + glm::vec3(pitch, yaw, 0));
}

void TouchLook::describe(Schema<TouchLook>& s) {
    s.field("sensitivityX", &TouchLook::sensitivityX)
        .field("sensitivityY", &TouchLook::sensitivityY)
        .field("invertX", &TouchLook::invertX)
        .field("invertY", &TouchLook::invertY);
}

}  // namespace qx
