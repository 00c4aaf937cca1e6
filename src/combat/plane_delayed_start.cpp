/*
 * Holds a plane back until its time comes. start runs Delay for the first flight, and Restart runs
 * RestartPlane for a later life, which also restores the hit points and puts the plane back on the
 * anti-air guns' lists. In both, planeHealth stays disabled during the wait and comes back with
 * the plane.
 */
#include "combat/plane_delayed_start.hpp"

#include "combat/aim_gun.hpp"
#include "combat/health.hpp"
#include "combat/plane.hpp"
#include "foundation/literals.hpp"
#include "platform/engine.hpp"

namespace qx {

void PlaneDelayedStart::start() {
    start_routine(Delay());
    // The hit target is shot at while the plane waits: its first frame (references, start
    // position, hit points) must not wait for the take-off.
    engine().world().start_now(*planeHealth);
    planeHealth->set_enabled(false);
}

Routine PlaneDelayedStart::Delay() {
    // The qualifier is needed: the member named seconds hides the function of that name.
    co_await qx::seconds(static_cast<float>(seconds));
    planeObject->set_active(true);
    plane->set_enabled(true);
    planeHealth->set_enabled(true);
}

void PlaneDelayedStart::Restart() { start_routine(RestartPlane()); }

Routine PlaneDelayedStart::RestartPlane() {
    planeHealth->set_enabled(false);
    plane->set_enabled(false);
    co_await qx::seconds(30);
    planeHealth->set_enabled(true);
    planeObject->set_active(true);
    plane->set_enabled(true);
    planeHealth->HealthValue = 20;
    // Cleared along with the refill, so that the new life does not begin marked as destroyed.
    planeHealth->destructionTripped = false;
    for (GameObject* go : engine().find_all_with_tag(tags::AimGunGood)) {
        AimGun* gun = go->get_component<AimGun>();
        if (!gun || !gun->isAA) continue;
        // The object and its transform are added together, so the gun's two lists grow in step.
        gun->TargetsGO.emplace_back(*planeObject);
        gun->Targets.emplace_back(planeObject->transform());
    }
}

void PlaneDelayedStart::describe(Schema<PlaneDelayedStart>& s) {
    s.field("plane", &PlaneDelayedStart::plane)
        .field("planeObject", &PlaneDelayedStart::planeObject)
        .field("seconds", &PlaneDelayedStart::seconds)
        .field("planeHealth", &PlaneDelayedStart::planeHealth)
        .operation("Delay", &PlaneDelayedStart::Delay)
        .operation("Restart", &PlaneDelayedStart::Restart)
        .operation("RestartPlane", &PlaneDelayedStart::RestartPlane);
}

}  // namespace qx
