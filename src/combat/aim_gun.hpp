#pragma once
// A gun turret. Its aiming and firing come later; this is its shared face: the named delayed
// call "Shoot" that the level's end cancels, and the target lists other behaviours keep in step.
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

class AimGun : public Behaviour {
public:
    std::vector<Ref<Transform>> Targets;
    std::vector<Ref<GameObject>> TargetsGO;
    Ref<Transform> selectedTarget;
    bool targetAcquired = false;
    bool isAA = false;

    void Shoot();

    static void describe(Schema<AimGun>& s);
};

}  // namespace qx
