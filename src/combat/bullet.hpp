#pragma once
// A pooled projectile: launched straight ahead each time the pool hands it out and given back
// a fixed time later, hit or not. What it does to a target is the target's business.
#include "foundation/object_pooler.hpp"
#include "platform/physics/components.hpp"

namespace qx {

class Bullet : public PoolObject {
public:
    Ref<Rigidbody> myBody;
    int speed = 60;  // metres per second
    float life = 1;  // seconds until it goes back to its pool

    void OnAwake() override;

    static void describe(Schema<Bullet>& s);
};

}  // namespace qx
