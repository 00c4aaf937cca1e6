/*
 * Flies the plane toward a jittered point above the train and drops pooled bombs when near. start
 * finds the train and fills the pool; each fixed_update aims, turns, moves and measures the
 * distance, then may start DropBomb. That routine holds bombIsDropped up for a second, which
 * spaces the bombs, and StopBombing ends both the routine and the flight.
 */
#include "combat/plane.hpp"

#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/physics/components.hpp"

namespace qx {

void Plane::start() {
    Train = require(engine().find(paths::CenterMarker), paths::CenterMarker).transform();
    if (Bomb) require(ObjectPooler::instance(), "object pool (the object tagged BulletPoolerObject)").CreatePool(pools::Bomb, *Bomb, 5);
}

void Plane::fixed_update() {
    const float dt = engine().time().delta();
    Transform& t = transform();
    const glm::vec3 train = Train->position();
    dropPoint->look_at(train);
    // Both values are set again at every step, so a change made elsewhere lasts only until the
    // next one.
    randomOffset = 100;
    planeTurnSpeed = 90;
    Propellor->rotate({dt * 1000, 0, 0});
    // The jitter is added before normalizing, so it matters less from afar: 100 m sideways at 1000
    // m bends the aim by about 6 degrees.
    const glm::vec3 aim = glm::normalize(train - t.position() + engine().random().inside_unit_sphere() * randomOffset +
                                         glm::vec3(0, height, 0));
    t.set_rotation(rotate_towards(t.rotation(), look_rotation(aim), planeTurnSpeed * dt));
    t.set_position(t.position() + t.forward() * (planeSpeed * dt));
    const glm::vec3 d = t.position() - train;
    dSqrToTarget = glm::dot(d, d);
    // The distance is compared squared, which saves a root: 1500 means about 38.7 m.
    if (!bombIsDropped && dSqrToTarget < 1500 && !canDropBombs) drop_ = start_routine(DropBomb());
}

Routine Plane::DropBomb() {
    isBombing = true;
    if (ObjectPooler* pooler = ObjectPooler::instance()) {
        if (GameObject* bomb = pooler->GetObject(pools::Bomb, dropPoint->position(), dropPoint->rotation())) {
            if (Rigidbody* body = bomb->get_component<Rigidbody>()) body->set_velocity(transform().forward() * 10.0f);
        }
    }
    // The flag goes up even when the pool gave no bomb, so the next try waits a second as well.
    bombIsDropped = true;
    co_await seconds(1);
    bombIsDropped = false;
}

void Plane::StopBombing() {
    // DropBomb alone sets isBombing here, so a call before the first drop changes nothing.
    if (!isBombing) return;
    stop_routine(drop_);
    // The stopped drop would leave its flag up, and a plane that comes back could never bomb.
    bombIsDropped = false;
    set_enabled(false);
    isBombing = false;
}

void Plane::describe(Schema<Plane>& s) {
    s.field("Train", &Plane::Train)
        .field("Propellor", &Plane::Propellor)
        .field("dSqrToTarget", &Plane::dSqrToTarget)
        .field("planeTurnSpeed", &Plane::planeTurnSpeed)
        .field("planeSpeed", &Plane::planeSpeed)
        .field("randomOffset", &Plane::randomOffset)
        .field("Bomb", &Plane::Bomb)
        .field("bombIsDropped", &Plane::bombIsDropped)
        .field("dropPoint", &Plane::dropPoint)
        .field("height", &Plane::height)
        .field("canDropBombs", &Plane::canDropBombs)
        .field("isBombing", &Plane::isBombing)
        .operation("DropBomb", &Plane::DropBomb)
        .operation("StopBombing", &Plane::StopBombing);
}

}  // namespace qx
