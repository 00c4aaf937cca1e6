/*
 * Passes an enemy train's arrival and departure on to the wait zones as a pair of opposite flags.
 * Both flags are written on each event, so a zone never brakes and accelerates at once, and the
 * latest event decides.
 */
#include "trains/intersection_control.hpp"

#include "foundation/literals.hpp"
#include "platform/physics/components.hpp"

namespace qx {

void IntersectionControl::on_trigger_enter(Collider& other) {
    if (!other.compare_tag(tags::DeathTrain)) return;
    for (const auto& zone : WaitZones) {
        zone->Accelerate = false;
        zone->Decelerate = true;
    }
}

void IntersectionControl::on_trigger_exit(Collider& other) {
    if (!other.compare_tag(tags::DeathTrain)) return;
    for (const auto& zone : WaitZones) {
        zone->Accelerate = true;
        zone->Decelerate = false;
    }
}

void IntersectionControl::describe(Schema<IntersectionControl>& s) { s.field("WaitZones", &IntersectionControl::WaitZones); }

}  // namespace qx
