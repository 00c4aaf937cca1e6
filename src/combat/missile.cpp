/*
 * Steers a pooled missile from launch to impact. OnAwake resets the flight and gathers the
 * targets, late_update picks the nearest one, turns and moves, and fixed_update registers with the
 * target chosen there. A contact ends the flight through explode, which returns the object to its
 * pool. exploded_ lets one contact count per flight, and expiring_ lets the timeout start once.
 */
#include "combat/missile.hpp"

#include <limits>

#include "combat/aim_gun.hpp"
#include "combat/health.hpp"
#include "combat/targets.hpp"
#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

void Missile::OnAwake() {
    gather_targets(engine(), tags::WeaponsTargetBad, TargetsGO, Targets);
    randomOffset = 0;
    rocketTurnSpeed = 200;
    rocketSpeed = 45;
    timerSinceLaunch_Contor = 0;
    objectLifeTimerValue = 10;
    // A reused missile starts a fresh flight.
    cancel_invoke(ops::Done);
    selectedTarget = nullptr;
    targetAcquired = false;
    exploded_ = expiring_ = false;
    if (GameObject* body = MissileBody.get()) body->set_active(true);
    // explode draws from this pool, so it is set up before any contact can happen.
    if (qx::ObjectPooler* pooler = qx::ObjectPooler::instance()) pooler->CreatePool(pools::crashCloud, *crashCloud, 2);
}

void Missile::fixed_update() {
    // Targets destroyed during the flight leave empty references behind; they go before the list
    // is tested.
    std::erase_if(Targets, [](const Ref<Transform>& t) { return !t; });
    if (Targets.empty() || !selectedTarget || targetAcquired) return;
    register_shooter(*selectedTarget, get_component<AimGun>());  // normally none; Health skips absent shooters
    targetAcquired = true;
}

void Missile::late_update() {
    Transform& t = transform();
    const glm::vec3 here = t.position();
    // No range limit: the nearest of all.
    select_nearest(Targets, here, std::numeric_limits<float>::infinity(), selectedTarget);
    const float dt = engine().time().delta();
    timerSinceLaunch_Contor += dt;
    // Without a target the missile neither turns nor moves; only its timer runs on.
    if (Transform* target = selectedTarget.get()) {
        const float distance = glm::distance(target->position(), here);
        // The first second keeps the launch values: no wobble and 200 degrees per second. Later,
        // between 10 and 50 m, the turn rate stays as it was: 90 for a missile coming in from 60
        // m, still 200 for one that was within 50 m all along.
        if (timerSinceLaunch_Contor > 1) {
            if (distance > 50) {
                randomOffset = 20;
                rocketTurnSpeed = 90;
            } else {
                randomOffset = 5;
                if (distance < 10) rocketTurnSpeed = 180;
            }
        }
        const glm::vec3 aim = glm::normalize(target->position() - here) + engine().random().inside_unit_sphere() * randomOffset;
        // The turn limit tames the random aim: at 90 degrees per second, a 0.02 s frame turns at
        // most 1.8 degrees.
        t.set_rotation(rotate_towards(t.rotation(), look_rotation(aim), rocketTurnSpeed * dt));
        // The rotation is already set, so the step follows the new heading: 0.9 m in 0.02 s at
        // speed 45.
        t.set_position(here + t.forward() * (rocketSpeed * dt));
    }
    if (timerSinceLaunch_Contor > objectLifeTimerValue && !expiring_) {
        // The timer stays past its limit, so without this flag each later frame would call Done
        // again.
        expiring_ = true;
        Done(1);
    }
}

void Missile::on_trigger_enter(Collider& other) {
    if (exploded_ || !other.game_object().compare_tag(tags::WeaponsTargetBad)) return;
    exploded_ = true;
    Health* health = other.game_object().get_component<Health>();
    if (!health) throw MissingReference(other.game_object().path() + " is an enemy target without Health");
    health->LoseHealthMissile();
    explode();
}

void Missile::on_collision_enter(const Collision& c) {
    // The train's own bubbles stop enemy fire; its missiles leave from inside them.
    const int shield = engine().layer_index(layers::ForceField);
    // A negative layer index switches the shield test off, and a collision without an object still
    // sets the missile off.
    if (exploded_ || (shield >= 0 && c.game_object && c.game_object->layer == shield)) return;
    exploded_ = true;
    if (GameObject* body = MissileBody.get()) body->set_active(false);
    explode();
}

void Missile::explode() {
    const glm::vec3 p = transform().position();
    const glm::quat r = transform().rotation();
    qx::ObjectPooler* pooler = qx::ObjectPooler::instance();
    if (pooler) {
        pooler->GetObject(pools::impactFlash, p, r);
        pooler->GetObject(pools::crashCloud, p, r);
    }
    if (AudioSource* a = audioSource.get()) a->stop();
    // A timeout may still be pending; it must not reach the missile once it is back in the pool.
    cancel_invoke(ops::Done);
    if (pooler) pooler->ReturnObjectToQueue(game_object());
}

void Missile::describe(Schema<Missile>& s) {
    s.field("TargetsGO", &Missile::TargetsGO)
        .field("Targets", &Missile::Targets)
        .field("selectedTarget", &Missile::selectedTarget)
        .field("targetAcquired", &Missile::targetAcquired)
        .field("randomOffset", &Missile::randomOffset)
        .field("rocketTurnSpeed", &Missile::rocketTurnSpeed)
        .field("rocketSpeed", &Missile::rocketSpeed)
        .field("audioSource", &Missile::audioSource)
        .field("timerSinceLaunch_Contor", &Missile::timerSinceLaunch_Contor)
        .field("objectLifeTimerValue", &Missile::objectLifeTimerValue)
        .field("MissileBody", &Missile::MissileBody)
        .field("crashCloud", &Missile::crashCloud);
}

}  // namespace qx
