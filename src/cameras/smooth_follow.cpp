/*
 * Carries the smoothing state from one step to the next: follow eases angle, height and distance
 * from their current values, and body_speed supplies the measured speed that lengthens the
 * distance. start has to run before the first follow, because it replaces lookAtVector with an
 * offset built from lookAtHeight.
 */
#include "cameras/smooth_follow.hpp"

#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

void SmoothFollow::start() { lookAtVector = glm::vec3(0, lookAtHeight, 0); }

float SmoothFollow::body_speed() {
    Rigidbody* body = parentBody.get();
    if (!body) return 0;
    const glm::vec3 p = body->position();
    const float dt = engine().time().delta();
    float speed = 0;
    // A newly assigned body has no earlier position here, so its first step gives 0, not a jump
    // from the old body's place.
    if (measured_ == body && dt > 0) speed = glm::distance(p, last_body_position_) / dt;
    measured_ = Ref<Rigidbody>(body);
    last_body_position_ = p;
    return speed;
}

void SmoothFollow::follow(bool always_smooth_distance) {
    Transform& t = transform();
    const float dt = engine().time().delta();
    const glm::vec3 aim = target->position();

    wantedHeight = aim.y + height;
    currentHeight = t.position().y;
    wantedRotationAngle = heading(target->rotation());
    currentRotationAngle = smooth_damp_angle(heading(t.rotation()), wantedRotationAngle, yVelocity, rotationSnapTime, dt);
    currentHeight = lerp(currentHeight, wantedHeight, heightDamping * dt);
    wantedPosition = glm::vec3(aim.x, currentHeight, aim.z);

    // Otherwise usedDistance keeps the value it already has.
    if (parentBody || always_smooth_distance) {
        if (!parentBody && !std::exchange(reported_no_body_, true))
            engine().report_error(this, "fixed_update", "parentBody is not set: the camera keeps its distance whatever the speed");
        // With distance 20, distanceMultiplier 0.5 and a speed of 10 m/s, the distance eases
        // towards 25.
        usedDistance = smooth_damp_angle(usedDistance, distance + body_speed() * distanceMultiplier, zVelocity, distanceSnapTime, dt);
    }
    wantedPosition += glm::angleAxis(glm::radians(currentRotationAngle), glm::vec3(0, 1, 0)) * glm::vec3(0, 0, -usedDistance);

    t.set_position(wantedPosition);
    t.look_at(aim + lookAtVector);
}

}  // namespace qx
