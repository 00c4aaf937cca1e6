/*
 * Pushes the projectile along its own forward axis and schedules its removal; the object must
 * carry a Rigidbody, as the push goes through it unchecked.
 */
#include "combat/simple_projectile_sphere.hpp"

#include "platform/engine.hpp"

namespace qx {

void SimpleProjectileSphere::start() {
    rb = get_component<Rigidbody>();
    rb->add_force(transform().forward() * force);
    engine().destroy(game_object(), 2.5f);
}

void SimpleProjectileSphere::describe(Schema<SimpleProjectileSphere>& s) {
    s.field("force", &SimpleProjectileSphere::force).field("rb", &SimpleProjectileSphere::rb);
}

}  // namespace qx
