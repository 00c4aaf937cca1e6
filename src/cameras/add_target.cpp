/*
 * Enters its own object and transform in the target lists of the guns tagged as friendly, once, at
 * start.
 */
#include "cameras/add_target.hpp"

#include "combat/aim_gun.hpp"
#include "foundation/literals.hpp"
#include "platform/engine.hpp"

namespace qx {

void AddTarget::start() {
    for (GameObject* g : engine().find_all_with_tag(tags::AimGunGood)) {
        // A tagged object without an AimGun is reported with its path.
        AimGun& gun = require(g->get_component<AimGun>(), g->path() + ": the AimGun of a gun tagged \"AimGunGood\"");
        gun.TargetsGO.emplace_back(game_object());
        gun.Targets.emplace_back(transform());
    }
}

}  // namespace qx
