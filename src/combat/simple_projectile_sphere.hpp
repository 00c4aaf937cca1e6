#pragma once
// The pointer shooter's projectile: pushed forward once when it is made, gone 2.5 s later.
#include "platform/physics/components.hpp"
#include "platform/reflection.hpp"

namespace qx {

class SimpleProjectileSphere : public Behaviour {
public:
    float force = 0;  // newtons, over one physics step
    Ref<Rigidbody> rb;

    void start() override;

    static void describe(Schema<SimpleProjectileSphere>& s);
};

}  // namespace qx
