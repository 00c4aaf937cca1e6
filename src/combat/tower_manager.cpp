/*
 * Lists the four per-tower lists and one operation in the schema, where each text name must match
 * what looks it up.
 */
#include "combat/tower_manager.hpp"

namespace qx {

void TowerManager::StartRemotelyRemoveTurretAnim(int) {}

void TowerManager::describe(Schema<TowerManager>& s) {
    s.field("tower", &TowerManager::tower)
        .field("aimGun", &TowerManager::aimGun)
        .field("weaponsTarget", &TowerManager::weaponsTarget)
        .field("turretActive", &TowerManager::turretActive)
        .operation("StartRemotelyRemoveTurretAnim", &TowerManager::StartRemotelyRemoveTurretAnim);
}

}  // namespace qx
