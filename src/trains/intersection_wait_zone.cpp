/*
 * Changes a road vehicle's trainspeed a little on each trigger-stay call, as the flags set by the
 * crossing demand; with neither flag set the speed stays.
 */
#include "trains/intersection_wait_zone.hpp"

#include "foundation/literals.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {

void IntersectionWaitZone::on_trigger_stay(Collider& other) {
    if (!other.compare_tag(tags::DeathCar)) return;
    float& v = require(other.get_component<DriverDeathTrain>(), "the road vehicle's DriverDeathTrain").trainspeed;
    if (Decelerate) {
        // Snapping at 0.01 avoids going below zero: 0.012 becomes 0.007, then 0.
        v = v > 0.01f ? v - 0.005f : 0;
    } else if (Accelerate) {
        v = v < 10 ? v + 0.005f : 10;
    }
}

void IntersectionWaitZone::describe(Schema<IntersectionWaitZone>& s) {
    s.field("Decelerate", &IntersectionWaitZone::Decelerate).field("Accelerate", &IntersectionWaitZone::Accelerate);
}

}  // namespace qx
