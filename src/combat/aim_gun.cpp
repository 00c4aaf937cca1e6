/*
 * Registers the turret's fields and its Shoot operation by name.
 */
#include "combat/aim_gun.hpp"

namespace qx {

// Does nothing, yet must exist for the name to resolve.
void AimGun::Shoot() {}

void AimGun::describe(Schema<AimGun>& s) {
    s.field("Targets", &AimGun::Targets)
        .field("TargetsGO", &AimGun::TargetsGO)
        .field("selectedTarget", &AimGun::selectedTarget)
        .field("targetAcquired", &AimGun::targetAcquired)
        .field("isAA", &AimGun::isAA)
        .operation("Shoot", &AimGun::Shoot);
}

}  // namespace qx
