#pragma once
// Raises the level's towers; its lists run in step, one entry per tower.
#include <vector>

#include "combat/aim_gun.hpp"
#include "platform/reflection.hpp"

namespace qx {

class TowerManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> tower;
    std::vector<Ref<AimGun>> aimGun;
    std::vector<Ref<GameObject>> weaponsTarget;
    std::vector<bool> turretActive;

    void StartRemotelyRemoveTurretAnim(int ident);

    static void describe(Schema<TowerManager>& s);
};

}  // namespace qx
