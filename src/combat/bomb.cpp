/*
 * Flies a pooled bomb from handout to return. awake saves the template's steering, OnAwake
 * restores it and clears the last flight's state, and late_update turns and moves the bomb. The
 * first trigger on a target or the first collision leads to explode, whose routine gives the bomb
 * back to the pool. Both contact handlers share exploded_, so a flight can end only once.
 */
#include "combat/bomb.hpp"

#include "combat/aim_gun.hpp"
#include "combat/health.hpp"
#include "combat/targets.hpp"
#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

// Has to run before the first OnAwake, which copies these values back; late_update overwrites the
// working ones in flight.
void Bomb::awake() {
    template_turn_speed_ = rocketTurnSpeed;
    template_offset_ = randomOffset;
}

void Bomb::OnAwake() {
    // Gathered again at each handout, since the targets of an earlier flight may be gone by now.
    gather_targets(engine(), tags::WeaponsTargetGood, TargetsGO, Targets);
    selectedTarget = nullptr;
    targetAcquired = false;
    exploded_ = false;
    rocketTurnSpeed = template_turn_speed_;
    randomOffset = template_offset_;
    // explode switched the body and the collider off; a reused bomb would otherwise fly without
    // them.
    if (GameObject* body = BombBody.get()) body->set_active(true);
    if (Collider* c = m_Collider.get()) c->set_enabled(true);
}

void Bomb::fixed_update() {
    if (Targets.empty() || !selectedTarget || targetAcquired) return;
    register_shooter(*selectedTarget, get_component<AimGun>());  // normally none; Health skips absent shooters
    targetAcquired = true;
}

void Bomb::late_update() {
    Transform& t = transform();
    const glm::vec3 here = t.position();
    select_nearest(Targets, here, 2000, selectedTarget);
    Transform* target = selectedTarget.get();
    if (!target) return;
    const glm::vec3 to_target = target->position() - here;
    // Once the bomb has been more than 50 metres away, the wide wobble and the faster turn stay in
    // force as it closes in; the next handout brings the template's values back.
    if (glm::length(to_target) > 50) {
        randomOffset = 100;
        rocketTurnSpeed = 90;
    }
    const float dt = engine().time().delta();
    // The wobble is added before normalizing, so it bends the course more at short range: 100
    // metres sideways turns the aim by about 6 degrees at 1000 metres and by 45 degrees at 100.
    const glm::vec3 aim = glm::normalize(to_target + engine().random().inside_unit_sphere() * randomOffset);
    t.set_rotation(rotate_towards(t.rotation(), look_rotation(aim), rocketTurnSpeed * dt));
    // Moves along the forward direction just set, not straight at the target, so the turn speed
    // limits how tightly the bomb can curve.
    t.set_position(here + t.forward() * (rocketSpeed * dt));
}

void Bomb::on_trigger_enter(Collider& other) {
    // Other objects are turned away before exploded_ is set, so passing through their triggers
    // doesn't end the flight.
    if (exploded_ || !other.game_object().compare_tag(tags::WeaponsTargetGood)) return;
    // Set before the damage, so that a second contact cannot deal another hit.
    exploded_ = true;
    Health* health = other.game_object().get_component<Health>();
    if (!health) throw MissingReference(other.game_object().path() + " is a player's target without Health");
    health->LoseHealthBomb();
    explode();
}

void Bomb::on_collision_enter(const Collision&) {
    // Whichever contact comes first decides the outcome: after a collision, a later trigger on a
    // target deals no damage.
    if (exploded_) return;
    exploded_ = true;
    explode();
}

void Bomb::explode() {
    if (GameObject* body = BombBody.get()) body->set_active(false);
    if (Rigidbody* body = rigidbody.get()) body->sleep();
    if (Collider* c = m_Collider.get()) c->set_enabled(false);
    if (ObjectPooler* pooler = ObjectPooler::instance())
        pooler->GetObject(pools::impactFlash, transform().position(), transform().rotation());
    if (AudioSource* a = audioSource.get()) {
        a->stop();
        a->play_one_shot(BombExplosion);
    }
    start_routine(SelfDestruct());
}

Routine Bomb::SelfDestruct() {
    // Leaves the explosion time to be heard before the bomb can be handed out again.
    co_await seconds(5);
    if (ObjectPooler* pooler = ObjectPooler::instance()) pooler->ReturnObjectToQueue(game_object());
}

void Bomb::describe(Schema<Bomb>& s) {
    s.field("TargetsGO", &Bomb::TargetsGO)
        .field("Targets", &Bomb::Targets)
        .field("selectedTarget", &Bomb::selectedTarget)
        .field("targetAcquired", &Bomb::targetAcquired)
        .field("BombExplosion", &Bomb::BombExplosion)
        .field("audioSource", &Bomb::audioSource)
        .field("BombBody", &Bomb::BombBody)
        .field("m_Collider", &Bomb::m_Collider)
        .field("rigidbody", &Bomb::rigidbody)
        .field("rocketTurnSpeed", &Bomb::rocketTurnSpeed)
        .field("rocketSpeed", &Bomb::rocketSpeed)
        .field("randomOffset", &Bomb::randomOffset)
        .operation("SelfDestruct", &Bomb::SelfDestruct);
}

}  // namespace qx
