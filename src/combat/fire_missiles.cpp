/*
 * Fires missiles in salvos and turns the launcher towards the nearest target. RepeatFireMissile
 * opens a salvo; FireMissile then spends one from available, moves counter on to the next
 * departure point and starts a pause that calls it again, until available runs out. Aiming runs
 * separately in fixed_update, and a salvo goes off whether or not a target is selected.
 */
#include "combat/fire_missiles.hpp"

#include "combat/targets.hpp"
#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

void FireMissiles::start() {
    // The first call comes after 2 seconds, then one every 100, long after the previous salvo's
    // short pauses have ended.
    invoke_repeating(ops::RepeatFireMissile, 2, 100);
    audio = get_component<AudioSource>();
    GameObject* pooler_object = engine().find_with_tag(tags::BulletPoolerObject);
    ObjectPooler = pooler_object ? pooler_object->get_component<qx::ObjectPooler>() : nullptr;
    require(qx::ObjectPooler::instance(), "object pool (the object tagged BulletPoolerObject)").CreatePool(pools::missile, *missile, 8);
    gather_targets(engine(), tags::WeaponsTargetBad, TargetsGO, Targets);
}

void FireMissiles::RepeatFireMissile() {
    // A salvo's pauses spend the four that the call before it left, so every call after the
    // one that armed the launcher opens its salvo with a missile of its own.
    if (armed_ && available <= 0) available = 1;
    // The shot comes before the refill: it spends the one missile held over for it, and its pause
    // then finds four more, so an armed launcher fires five in a salvo.
    FireMissile();
    available = 4;
    armed_ = true;
}

void FireMissiles::FireMissile() {
    if (available <= 0) return;
    --available;
    Transform* point = nullptr;
    // After the first shot the points are used in the cycle 1, 2, 3, 4. A salvo of five that
    // begins at point 1 also ends there, and the next begins at point 2.
    switch (counter) {
        case 0:
        case 1: point = &*DeparturePoint1; counter = 2; break;
        case 2: point = &*DeparturePoint2; counter = 3; break;
        case 3: point = &*DeparturePoint3; counter = 4; break;
        case 4: point = &*DeparturePoint4; counter = 1; break;
        default: break;
    }
    if (point) {
        if (qx::ObjectPooler* pooler = qx::ObjectPooler::instance()) pooler->GetObject(pools::missile, point->position(), point->rotation());
    }
    // available was lowered above, so this chain is finite: the call that finds it at 0 returns at
    // once and starts no further pause.
    start_routine(PauseBetweenFiring());
    audio->play();
}

Routine FireMissiles::PauseBetweenFiring() {
    // Drawn anew for each missile, which makes the rhythm uneven; the four pauses between five
    // missiles take 0.2 to 1.2 seconds together.
    co_await seconds(engine().random().range(0.05f, 0.3f));
    FireMissile();
}

void FireMissiles::fixed_update() {
    select_nearest(Targets, transform().position(), 50000, selectedTarget);
    Transform* target = selectedTarget.get();
    if (!target) return;
    Transform& launcher = *RocketLauncher;
    // The nearest target is judged from this object's position, but the direction is taken from
    // the launcher, which may sit elsewhere. Turning by a fraction of the remaining angle slows
    // the swing as it lines up.
    launcher.set_rotation(slerp(launcher.rotation(), look_rotation(target->position() - launcher.position()),
                                engine().time().delta() * rotationDamping));
}

void FireMissiles::describe(Schema<FireMissiles>& s) {
    s.field("ObjectPooler", &FireMissiles::ObjectPooler)
        .field("DeparturePoint1", &FireMissiles::DeparturePoint1)
        .field("DeparturePoint2", &FireMissiles::DeparturePoint2)
        .field("DeparturePoint3", &FireMissiles::DeparturePoint3)
        .field("DeparturePoint4", &FireMissiles::DeparturePoint4)
        .field("available", &FireMissiles::available)
        .field("counter", &FireMissiles::counter)
        .field("audio", &FireMissiles::audio)
        .field("missile", &FireMissiles::missile)
        .field("TargetsGO", &FireMissiles::TargetsGO)
        .field("Targets", &FireMissiles::Targets)
        .field("selectedTarget", &FireMissiles::selectedTarget)
        .field("RocketLauncher", &FireMissiles::RocketLauncher)
        .field("rotationDamping", &FireMissiles::rotationDamping)
        .operation("RepeatFireMissile", &FireMissiles::RepeatFireMissile)
        .operation("FireMissile", &FireMissiles::FireMissile)
        .operation("PauseBetweenFiring", &FireMissiles::PauseBetweenFiring);
}

}  // namespace qx
