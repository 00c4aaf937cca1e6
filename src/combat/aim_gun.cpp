/*
 * Takes a turret from setup to shot. start reads the difficulty, creates the pools the gun draws
 * from and collects targets by tag; late_update then selects a target, turns the barrel and starts
 * or stops the repeating Shoot, which asks the shared pool for bullets. fixed_update registers the
 * gun with the target it has selected. isFiring records whether the repeating call is running, so
 * it has to change together with invoke_repeating and cancel_invoke.
 */
#include "combat/aim_gun.hpp"

#include <array>

#include "combat/targets.hpp"
#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/prefs.hpp"
#include "trains/train_bot_controller.hpp"

namespace qx {

namespace {

// Per gun-power level: the bullet pool, and the barrel models hidden and shown.
struct PowerLevel {
    std::string_view pool;
    std::array<int, 2> hide;  // -1: none
    int show;
};
// Indexed by gun power. Level 3, for instance, draws from the bullet4 pool, hides models 0 and 2
// and shows model 3; level 0 leaves the models as they are.
constexpr std::array<PowerLevel, 5> power_levels{{
    {pools::bullet, {-1, -1}, -1},
    {pools::bullet2, {0, -1}, 1},
    {pools::bullet3, {0, 1}, 2},
    {pools::bullet4, {0, 2}, 3},
    {pools::bullet5, {0, 3}, 4},
}};

// Gives null for a level outside the table, so that callers can skip the pool or the shot without
// reading past the end.
const PowerLevel* power_level(int level) {
    return level >= 0 && level < static_cast<int>(power_levels.size()) ? &power_levels[static_cast<std::size_t>(level)] : nullptr;
}

}  // namespace

void AimGun::start() {
    Engine& e = engine();
    difficultyLevel = static_cast<float>(e.prefs().get_int(keys::difficultyLevelQuorlex));
    audio = get_component<AudioSource>();
    // A slightly different pitch for each gun keeps a group of them from sounding like one.
    audio->set_pitch(e.random().range(0.8f, 1.2f));
    GameObject* pooler_object = e.find_with_tag(tags::BulletPoolerObject);
    ObjectPooler = pooler_object ? pooler_object->get_component<qx::ObjectPooler>() : nullptr;
    // audio has to be set by now, because an upgraded friendly gun receives its clip in this call.
    create_pools(require(qx::ObjectPooler::instance(), "object pool (the object tagged BulletPoolerObject)"));

    if (!friendly) {
        if (GunType == 2) {
            // Difficulty shortens only the lower end of the interval: level 3 draws from 0.59 to
            // 1.2 seconds.
            rateOfFire = e.random().range(0.8f - 0.07f * difficultyLevel, 1.2f);
        } else if (GunType == 1) {
            const float barrel = static_cast<float>(GunBarrelType);
            // Each barrel step takes 0.15 seconds off both ends: type 2 draws from 0.3 to 0.5
            // seconds.
            rateOfFire = e.random().range(0.6f - 0.15f * barrel, 0.8f - 0.15f * barrel);
        }
    }

    // Gathered once: targets that appear later are handed to the gun by whoever raises them.
    TargetsGO.clear();
    Targets.clear();
    for (GameObject* go : e.find_all_with_tag(friendly ? tags::WeaponsTargetBad : tags::WeaponsTargetGood)) {
        TargetsGO.emplace_back(go);
        // A friendly anti-aircraft gun may select only objects with this one name, while TargetsGO
        // still records each object found by tag.
        if (!friendly || !isAA || go->name == names::Plane3_S3) Targets.emplace_back(go->transform());
    }
}

void AimGun::create_pools(qx::ObjectPooler& pooler) {
    if (friendly && isAA) {
        pooler.CreatePool(pools::bulletAA, *bulletAA, 20);
        pooler.CreatePool(pools::impactFlash, *muzzleFlash, 4);
    } else if (friendly) {
        // The saved gun power replaces whatever GunBarrelType held. Shoot looks up the same table
        // with it later, so the pool created here is the one it fires from.
        GunBarrelType = engine().prefs().get_int(keys::Quorlex_GunPower);
        const PowerLevel* level = power_level(GunBarrelType);
        if (!level) return;
        // In the same order as power_levels; the null check above keeps the index inside both
        // arrays.
        const std::array<Ref<GameObject>*, 5> templates{&bullet, &bullet2, &bullet3, &bullet4, &bullet5};
        pooler.CreatePool(level->pool, **templates[static_cast<std::size_t>(GunBarrelType)], GunBarrelType == 0 ? 5 : 10);
        pooler.CreatePool(pools::impactFlash, *muzzleFlash, 4);
        if (GunBarrelType > 0 && muzzleFlashSpecial) pooler.CreatePool(pools::impactFlashSpecial, *muzzleFlashSpecial, 4);
        for (int i : level->hide) {
            if (i >= 0) require_at(Guns, i, "Guns")->set_active(false);
        }
        if (level->show >= 0) {
            require_at(Guns, level->show, "Guns")->set_active(true);
            // laserSounds begins at gun power 1, so level 3 takes index 2. Level 0 shows no model,
            // skips this block and keeps the clip the source already has.
            audio->clip = require_at(laserSounds, GunBarrelType - 1, "laserSounds");
        }
    } else if (GunType == 1 || GunType == 2) {
        // Both types use the one pool name that Shoot asks for; the two-muzzle gun spends two
        // bullets a shot and requests twice as many.
        pooler.CreatePool(pools::bullet1, *bullet, GunType == 1 ? 5 : 10);
    } else if (GunType == 3) {
        pooler.CreatePool(pools::bullet_AA, *bullet, 20);
    }
}

void AimGun::fixed_update() {
    // targetAcquired keeps the registration from being repeated in every physics step.
    if (Targets.empty() || !selectedTarget || targetAcquired) return;
    // Only the first target taken after a release is told who aims at it.
    register_shooter(*selectedTarget, this);
    targetAcquired = true;
}

void AimGun::late_update() {
    const glm::vec3 here = transform().position();
    if (!Targets.empty()) {
        select_nearest(Targets, here, closestDistance, selectedTarget);
    } else if (isFiring) {
        cancel_invoke(ops::Shoot);
        isFiring = false;
    }
    Transform* target = selectedTarget.get();
    if (!target) return;
    const glm::vec3 aim = target->position();
    if (Transform* gun = Gun.get()) {
        // Each frame covers a fraction of the angle that is left, so the barrel swings quickly at
        // first and slows as it lines up. The direction is taken from the barrel's own position,
        // while the range below is measured from the turret.
        gun->set_rotation(slerp(gun->rotation(), look_rotation(aim - gun->position()), engine().time().delta() * rotationDamping));
    }
    const glm::vec3 offset = aim - here;
    // Left squared to avoid a root: an offset of (30, 0, 40) gives 2500, so a closestDistance of
    // 2500 puts the firing limit at 50 metres.
    const float s = glm::dot(offset, offset);
    dSqrToTarget = s;
    // Testing isFiring as well means the repeating call is started once on entering range, not
    // again each frame. At exactly closestDistance neither branch runs and the gun carries on as
    // it was.
    if (s < closestDistance && !isFiring) {
        invoke_repeating(ops::Shoot, 0.1f, rateOfFire);
        isFiring = true;
        if (isTrainBot && TrainBot) TrainBot->selectedTarget = Ref<GameObject>(&target->game_object());
    } else if (s > closestDistance && isFiring) {
        cancel_invoke(ops::Shoot);
        isFiring = false;
        if (isTrainBot && TrainBot) TrainBot->selectedTarget = nullptr;
    }
}

void AimGun::fire(std::string_view pool, const Transform& muzzle) {
    // With no pool object present the shot is simply left out.
    if (qx::ObjectPooler* pooler = qx::ObjectPooler::instance()) pooler->GetObject(pool, muzzle.position(), muzzle.rotation());
}

void AimGun::Shoot() {
    if (Animation* a = recoil.get()) a->play(clips::Recoil);
    if (!friendly) {
        // Both muzzles have to be set for this type; with one missing no bullet leaves, though
        // recoil and sound still play.
        if (GunType == 2 && DeparturePoint && DeparturePoint_B) {
            fire(pools::bullet1, *DeparturePoint);
            fire(pools::bullet1, *DeparturePoint_B);
        } else if (GunType == 1 && DeparturePoint) {
            fire(pools::bullet1, *DeparturePoint);
        }
    } else if (DeparturePoint) {
        const PowerLevel* level = power_level(GunBarrelType);
        // Tested before the level because create_pools never reads the gun power for an
        // anti-aircraft gun, so its GunBarrelType says nothing about its pool.
        if (isAA) fire(pools::bulletAA, *DeparturePoint);
        else if (level) fire(level->pool, *DeparturePoint);
    }
    audio->play();
}

void AimGun::describe(Schema<AimGun>& s) {
    s.field("isAA", &AimGun::isAA)
        .field("ObjectPooler", &AimGun::ObjectPooler)
        .field("closestDistance", &AimGun::closestDistance)
        .field("dSqrToTarget", &AimGun::dSqrToTarget)
        .field("friendly", &AimGun::friendly)
        .field("TargetsGO", &AimGun::TargetsGO)
        .field("Targets", &AimGun::Targets)
        .field("selectedTarget", &AimGun::selectedTarget)
        .field("bullet", &AimGun::bullet)
        .field("bullet2", &AimGun::bullet2)
        .field("bullet3", &AimGun::bullet3)
        .field("bullet4", &AimGun::bullet4)
        .field("bullet5", &AimGun::bullet5)
        .field("bulletAA", &AimGun::bulletAA)
        .field("muzzleFlash", &AimGun::muzzleFlash)
        .field("muzzleFlashSpecial", &AimGun::muzzleFlashSpecial)
        .field("Gun", &AimGun::Gun)
        .field("DeparturePoint", &AimGun::DeparturePoint)
        .field("DeparturePoint_B", &AimGun::DeparturePoint_B)
        .field("targetAcquired", &AimGun::targetAcquired)
        .field("rateOfFire", &AimGun::rateOfFire)
        .field("rotationDamping", &AimGun::rotationDamping)
        .field("isFiring", &AimGun::isFiring)
        .field("audio", &AimGun::audio)
        .field("GunType", &AimGun::GunType)
        .field("recoil", &AimGun::recoil)
        .field("difficultyLevel", &AimGun::difficultyLevel)
        .field("isTrainBot", &AimGun::isTrainBot)
        .field("TrainBot", &AimGun::TrainBot)
        .field("GunBarrelType", &AimGun::GunBarrelType)
        .field("Guns", &AimGun::Guns)
        .field("laserSounds", &AimGun::laserSounds)
        .operation("Shoot", &AimGun::Shoot);
}

}  // namespace qx
