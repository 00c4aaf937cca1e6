#pragma once
// A damageable target's hit points. Damage, regeneration and destruction come with the combat rules; this is what other behaviours use.
#include <vector>

#include "combat/aim_gun.hpp"
#include "platform/reflection.hpp"

namespace qx {

class Health : public Behaviour {
public:
    int HealthValue = 0;
    bool destructionTripped = false;
    std::vector<Ref<AimGun>> activeShooters;

    void LoseHealthMissile();
    void LoseHealthBomb();
    void BoostHealth();

    static void describe(Schema<Health>& s);
};

}  // namespace qx
