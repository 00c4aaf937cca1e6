/*
 * Registers the health fields and three operations by name, so they can be found through
 * reflection.
 */
#include "combat/health.hpp"

namespace qx {

// These three have empty bodies: calling them leaves HealthValue unchanged.
void Health::LoseHealthMissile() {}
void Health::LoseHealthBomb() {}
void Health::BoostHealth() {}

void Health::describe(Schema<Health>& s) {
    s.field("HealthValue", &Health::HealthValue)
        .field("destructionTripped", &Health::destructionTripped)
        .field("activeShooters", &Health::activeShooters)
        .operation("LoseHealthMissile", &Health::LoseHealthMissile)
        .operation("LoseHealthBomb", &Health::LoseHealthBomb)
        .operation("BoostHealth", &Health::BoostHealth);
}

}  // namespace qx
