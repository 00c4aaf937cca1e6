/*
 * Starts the car's clip at a set time and speed, both written to the clip's state before play,
 * with require guarding against a missing clip.
 */
#include "trains/car_animation.hpp"

#include "foundation/literals.hpp"

namespace qx {

void CarAnimation::start() {
    AnimationState& s = require(anim->state(clips::Take001), "the car's clip \"Take 001\"");
    s.speed = speed;
    s.time = timePosition;
    anim->play(clips::Take001);
}

void CarAnimation::describe(Schema<CarAnimation>& s) {
    s.field("anim", &CarAnimation::anim).field("timePosition", &CarAnimation::timePosition).field("speed", &CarAnimation::speed);
}

}  // namespace qx
