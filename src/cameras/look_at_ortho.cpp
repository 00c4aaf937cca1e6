/*
 * Glides its object towards a goal offset from the target along the world axes, whichever way the
 * target faces.
 */
#include "cameras/look_at_ortho.hpp"

#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

void LookAtOrtho::late_update() {
    Transform& t = transform();
    // A target at (10, 0, 5) with the default offsets gives the goal (110, 100, 105). The velocity
    // must persist between frames for the motion to stay smooth.
    t.set_position(smooth_damp(t.position(), target->position() + glm::vec3(X, Y, Z), velocity, smoothTime, engine().time().delta()));
}

void LookAtOrtho::describe(Schema<LookAtOrtho>& s) {
    s.field("X", &LookAtOrtho::X)
        .field("Y", &LookAtOrtho::Y)
        .field("Z", &LookAtOrtho::Z)
        .field("target", &LookAtOrtho::target)
        .field("velocity", &LookAtOrtho::velocity)
        .field("smoothTime", &LookAtOrtho::smoothTime);
}

}  // namespace qx
