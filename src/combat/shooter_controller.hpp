#pragma once
// A pointer-aimed shooter: it turns toward the point under the pointer and spawns a
// projectile at each press.
#include "platform/reflection.hpp"

namespace qx {

class ShooterController : public Behaviour {
public:
    Ref<GameObject> projectile;  // template
    float rotationSpeed = 15;
    glm::vec3 mouseWorldPosition{0};  // the last point found under the pointer

    void update() override;

    static void describe(Schema<ShooterController>& s);
};

}  // namespace qx
