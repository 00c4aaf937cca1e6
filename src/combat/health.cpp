/*
 * Keeps a target's hit points and carries out its destruction. Bullets arrive through the trigger
 * handler, while missiles and bombs have methods of their own; each lowers HealthValue and updates
 * the bar and the smoke, and fixed_update slowly gives points back. When the points are spent,
 * InitiateDestruction first takes the target out of the guns' target lists, the enemy tally and
 * the train or tower lists, and a frame later the Destruction routine swaps the objects for
 * wrecks. The flag destructionTripped is shared by the three damage methods so that only one of
 * them starts this. The kind flags, such as isTower or isGoodWagon, choose the branch throughout,
 * and start must have run before any damage.
 */
#include "combat/health.hpp"

#include <algorithm>
#include <string>

#include "combat/plane.hpp"
#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "platform/prefs.hpp"

namespace qx {

namespace {

constexpr int regeneration_steps = 200;  // physics steps per regenerated point
constexpr int bullet_damage_to_player = 5;
constexpr int missile_damage = 14;
constexpr int bomb_damage = 40;
constexpr int bomb_shield_factor = 5;
constexpr int coins_per_hit = 5;
constexpr int coins_per_kill = 50;
constexpr glm::vec3 wagon_wreck_drop{0, -2.2f, 0};
constexpr glm::vec3 locomotive_wreck_drop{0, -4, 0};

// Gives null both when no object carries the tag and when the object lacks the component.
template <class T>
T* component_on_tagged(const Engine& engine, std::string_view tag) {
    GameObject* go = engine.find_with_tag(tag);
    return go ? go->get_component<T>() : nullptr;
}

// Removes the first entry that refers to target; true when there was one.
template <class T, class U>
bool remove_first(std::vector<Ref<T>>& list, const U* target) {
    auto it = std::find(list.begin(), list.end(), target);
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

// An index past the end is ignored, so a list shorter than its companions is left as it is.
template <class V>
void erase_at(V& list, std::size_t i) {
    if (i < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
}

}  // namespace

GameObject* Health::ancestor(int levels) const {
    Transform* t = &transform();
    for (int i = 0; i < levels && t; ++i) t = t->parent();
    return t ? &t->game_object() : nullptr;
}

// The casts avoid integer division: 30 of 40 points gives 0.75, not 0. The result is negative once
// HealthValue is below 0, and the overlay code tests for that.
float Health::health_ratio() const {
    // A target set up without hit points would otherwise write NaN into its overlay for good.
    return initialHealthValue != 0 ? static_cast<float>(HealthValue) / static_cast<float>(initialHealthValue) : 0.0f;
}

void Health::set_smoke_rate(float rate) {
    emitRate = rate;
    if (SmokeParticles) SmokeParticles->rate_over_time = emitRate;
}

void Health::show_bar_value() {
    if (healthSlider) healthSlider->set_value(static_cast<float>(HealthValue));
}

// ---- creation, regeneration, the bar ----

void Health::start() {
    Engine& e = engine();
    // The bar's range is taken before the shield bonus is added. With 100 points and shield level
    // 3 the bar runs to 100, while HealthValue and initialHealthValue become 103.
    if (healthSlider) {
        healthSlider->set_max_value(static_cast<float>(HealthValue));
        healthSlider->set_value(static_cast<float>(HealthValue));
    }
    if (isGoodWagon || isGoodTrain) {
        shieldValue = e.prefs().get_int(keys::Quorlex_Shielding);
        forcefield = component_on_tagged<ForceField>(e, tags::ForceFieldManager);
        HealthValue += shieldValue;
    } else {
        // Without an upgrade a bullet takes 1 point, at level 2 it takes 3. Targets on the
        // player's side skip this and keep GunPower at 0.
        GunPower = e.prefs().get_int(keys::Quorlex_GunPower) + 1;
    }
    // Looked up now because Destruction later moves this object under the wreck, and from there
    // the same climb would no longer reach the wagon.
    if (isGoodWagon) destroyableObject = ancestor(2);
    // Taken after the shield bonus, so regeneration and BoostHealth can fill up to the shielded
    // amount.
    initialHealthValue = HealthValue;
    if (damageMaterial && damageRenderer) {
        // Each target gets its own copy of the material; writing the cutoff into the shared one
        // would change the overlay of every target that uses it. The overlay stays hidden until
        // the first hit.
        damageRendererMaterial = std::make_shared<Material>(*damageMaterial);
        damageRenderer->set_material(damageRendererMaterial);
        damageRenderer->set_enabled(false);
    }
    if (isPlane) {
        // Destruction puts the plane back at this position.
        startPositionPlane = transform().position();
        HealthValue = 10;
    }
    enemyMoniter = component_on_tagged<EnemyMoniter>(e, tags::EnemyMoniter);
    driver = component_on_tagged<Driver>(e, tags::GoodTrain);
    activeCamera = e.find_with_tag(tags::MainCamera);
    em = SmokeParticles;
    if (isTower) {
        // References that are already set win; the search two levels up and the search by tag only
        // fill the gaps.
        if (!towerResetter) {
            GameObject* above = ancestor(2);
            towerResetter = above ? above->get_component<TowerResetter>() : nullptr;
        }
        if (!towerManager) towerManager = component_on_tagged<TowerManager>(e, tags::TowerManager);
    }
}

// Counts physics steps only while points are missing, and each 200 steps gives back one point.
// With a step of 0.02 s that is a point every 4 s.
void Health::fixed_update() {
    if (HealthValue >= initialHealthValue) return;
    counter += 1;
    if (counter < regeneration_steps) return;
    counter = 0;
    // The test reads the ratio stored last time: once a negative one is stored, the overlay is not
    // written again. The new ratio is taken before the point is added, so 15 of 20 gives 0.75 and
    // a cutoff of 0.85.
    if (damageMaterial && damageRenderer && damageRendererMaterial && num >= 0) {
        num = health_ratio();
        damageRendererMaterial->set_float(props::Cutoff, num + 0.1f);
    }
    HealthValue += 1;
    // Here each missing point counts 2, against 0.2 after a hit: with 4 points missing the rate is
    // 8, where a hit would set 0.8.
    set_smoke_rate(2.0f * static_cast<float>(initialHealthValue - HealthValue));
    show_bar_value();
}

void Health::late_update() {
    // A target with a healthSlider must also have its sliderCanvas set, because only the slider is
    // tested.
    if (activeCamera && healthSlider) face_camera(sliderCanvas->transform(), activeCamera->transform());
}

// ---- damage ----

void Health::flash(std::string_view pool, glm::vec3 position) {
    // Without a pooler there is simply no flash; the hit itself counts all the same.
    if (ObjectPooler* pooler = ObjectPooler::instance()) pooler->GetObject(pool, position, transform().rotation());
}

void Health::on_trigger_enter(Collider& other) {
    GameObject& b = other.game_object();
    // A friendly target reacts to bullet1 alone and the others to the remaining five tags, so
    // neither side is hurt by its own bullets. A bullet that hits is switched off rather than
    // destroyed, even when the target is protected.
    if (isFriendly) {
        if (!b.compare_tag(tags::bullet1)) return;
        LoseHealth();
        b.set_active(false);
        flash(pools::impactFlash, transform().position());
        return;
    }
    if (!b.compare_tag(tags::bullet) && !b.compare_tag(tags::bullet2) && !b.compare_tag(tags::bullet3) &&
        !b.compare_tag(tags::bullet4) && !b.compare_tag(tags::bullet5))
        return;
    LoseHealth();
    b.set_active(false);
    if (isPlane) {
        // The collider's own centre, neither rotated nor scaled: where the scene puts the flash.
        const CapsuleCollider& capsule = require(get_component<CapsuleCollider>(), [&] { return "the plane's CapsuleCollider at " + game_object().path(); });
        flash(pools::impactFlash, transform().position() - capsule.center);
    } else {
        // GunPower is 1 only without an upgrade, so the special flash marks upgraded bullets.
        flash(GunPower == 1 ? pools::impactFlash : pools::impactFlashSpecial, transform().position());
    }
}

void Health::LoseHealth() {
    // The overlay comes before the isProtected test, so a protected target still shows it. The
    // ratio is that from before this hit.
    if (damageMaterial && damageRenderer) {
        if (!damageRenderer->enabled()) damageRenderer->set_enabled(true);
        if (damageRendererMaterial && num >= 0) {
            num = health_ratio();
            damageRendererMaterial->set_float(props::Cutoff, num);
        }
    }
    if (isProtected) return;
    show_bar_value();  // the value before this hit: the bar runs one hit behind
    if (is_enemy_kind()) {
        enemyMoniter->AddMoney(coins_per_hit);
        HealthValue -= GunPower;
    } else {
        // The shield level comes off each bullet: at level 2 a bullet costs 3 points instead of 5.
        HealthValue += shieldValue - bullet_damage_to_player;
    }
    if (HealthValue <= 0) {
        // Destruction waits a frame, so more bullets can land in between. The flag lets only the
        // first lethal one start it and collect the 50 coins; on an enemy that bullet brings 55 in
        // all, as the 5 for the hit were already paid.
        if (destructionTripped) return;
        destructionTripped = true;
        InitiateDestruction();
        if (is_enemy_kind()) enemyMoniter->AddMoney(coins_per_kill);
    } else if (SmokeParticles) {
        set_smoke_rate(static_cast<float>(initialHealthValue - HealthValue) * 0.2f);
    }
}

// The points are tested before they are lowered, so the missile that uses them up does not
// destroy; a later one does. With 30 points and GunPower 1 each missile takes 15: the first leaves
// 15, the second 0, and the third destroys. On an enemy that pays 5, 5 and 50 coins.
void Health::LoseHealthMissile() {
    if (isProtected) return;
    show_bar_value();
    if (HealthValue <= 0) {
        // Spent by an earlier missile or bomb: this hit destroys.
        if (destructionTripped) return;
        // An enemy train driver that is not itself of an enemy kind is destroyed without coins.
        // For other targets, such as the player's wagons, a missile at 0 points or below has no
        // effect.
        if (is_enemy_kind()) {
            destructionTripped = true;
            InitiateDestruction();
            enemyMoniter->AddMoney(coins_per_kill);
        } else if (isEnemyTrainDriver) {
            destructionTripped = true;
            InitiateDestruction();
        }
        return;
    }
    set_smoke_rate(static_cast<float>(initialHealthValue - HealthValue) * 0.2f);
    HealthValue -= missile_damage + GunPower;
    if (is_enemy_kind()) enemyMoniter->AddMoney(coins_per_hit);
}

// Works like the missile, with the destroying hit coming after the one that spends the points, but
// it destroys targets of every kind and pays no coins.
void Health::LoseHealthBomb() {
    if (isProtected) return;
    show_bar_value();
    if (HealthValue <= 0) {
        if (destructionTripped) return;
        destructionTripped = true;
        InitiateDestruction();
        return;
    }
    set_smoke_rate(static_cast<float>(initialHealthValue - HealthValue) * 0.2f);
    // Each shield level saves 5 of the 40 points: level 4 leaves a loss of 20. Targets without a
    // shield lose the full 40.
    HealthValue += bomb_shield_factor * shieldValue - bomb_damage;
}

void Health::BoostHealth() {
    // A boost from 95 of 100 stops at 100. The test in front matters when HealthBoost has lifted
    // the points above the start value: without it, the minimum would cut 102 back to 100.
    if (HealthValue < initialHealthValue) HealthValue = std::min(HealthValue + 20, initialHealthValue);
}

// ---- destruction ----

void Health::release_shooters(std::string_view turret_tag) {
    // The guns found are added to any already listed. A gun listed twice does no harm, since the
    // second pass finds nothing left to remove, and objects without an AimGun are skipped below.
    for (GameObject* g : engine().find_all_with_tag(turret_tag)) activeShooters.emplace_back(g->get_component<AimGun>());
    Transform* self = &transform();
    for (const Ref<AimGun>& ref : activeShooters) {
        AimGun* gun = ref.get();
        if (!gun) continue;
        remove_first(gun->Targets, self);
        remove_first(gun->TargetsGO, &game_object());
        // A gun aiming at this target has to let go before the objects disappear; guns aiming
        // elsewhere keep their target.
        if (gun->selectedTarget == self) {
            gun->selectedTarget = nullptr;
            gun->targetAcquired = false;
        }
    }
}

void Health::leave_tally() {
    EnemyMoniter& tally = *enemyMoniter;
    // Leaving the list comes first and acts as the guard: a target that is not listed, or has
    // already left, changes no counter and cannot trigger the win.
    if (!remove_first(tally.enemyHealthObjects, &game_object())) return;
    // Lowered without a floor; the recount a frame later puts the counters right again.
    if (isTower || isTower2) {
        tally.TowersBad -= 1;
        tally.Recount();
    }
    if (isEnemyTrain) {
        tally.TrainsBad -= 1;
        tally.Recount();
    }
    // The win needs both counters used up: with no trains left, the last tower takes TowersBad
    // from 1 to 0 and ends the level.
    if (tally.TrainsBad <= 0 && tally.TowersBad <= 0) driver->FinishUp("Win");
}

void Health::remove_from_enemy_train() {
    // The driver's health object sits one level deeper than a wagon's, so reaching the object
    // RemoveTrain expects takes three steps instead of two.
    GameObject* counted = ancestor(isEnemyTrainDriver ? 3 : 2);
    enemyMoniter->RemoveTrain(require(counted, [&] { return "the enemy train object above " + game_object().path(); }));
    const Transform& at = InstantiatePoint->transform();
    engine().instantiate(*Wreck, at.position(), at.rotation());
    if (!driverDeathTrain) return;
    if (isEnemyTrainDriver) driverDeathTrain->set_enabled(false);
    auto body_of = [this](int levels) -> Rigidbody* {
        GameObject* go = ancestor(levels);
        return go ? go->get_component<Rigidbody>() : nullptr;
    };
    std::vector<Ref<Rigidbody>>& bodies = driverDeathTrain->TrailersPositive;
    auto holds = [&bodies](const Rigidbody* rb) { return rb && std::find(bodies.begin(), bodies.end(), rb) != bodies.end(); };
    Rigidbody* w2 = body_of(2);
    Rigidbody* w1 = body_of(1);
    // Both bodies must belong to the train for a single one to be taken out. For the body at index
    // 2, gap 1 and body 2 are erased, which keeps the two lists in step; the body at index 0 has
    // no gap before it and stays listed.
    if (holds(w2)) {
        if (!holds(w1)) return;
        auto i = static_cast<std::size_t>(std::find(bodies.begin(), bodies.end(), w1) - bodies.begin());
        if (i < 1) return;
        erase_at(driverDeathTrain->GapsPositive, i - 1);
        erase_at(bodies, i);
    } else if (Rigidbody* w3 = body_of(3); holds(w3)) {
        engine().destroy(w3->game_object());
    }
}

void Health::remove_from_tower_manager() {
    if (towerResetter) {
        engine().log().info("StartReset");
        towerResetter->Reset();
    }
    if (!towerManager || !TowerDefenseObject) return;
    TowerManager& m = *towerManager;
    auto it = std::find(m.tower.begin(), m.tower.end(), TowerDefenseObject);
    if (it == m.tower.end()) return;
    // The index is worked out before the erase, which invalidates the iterator. The other lists
    // run parallel to tower, so the same index removes this tower's entry from each, and the
    // animation call gets the old index too.
    const auto i = static_cast<std::size_t>(it - m.tower.begin());
    engine().log().info("indexnumber=" + std::to_string(i));
    m.tower.erase(it);
    erase_at(m.aimGun, i);
    erase_at(m.weaponsTarget, i);
    erase_at(m.turretActive, i);
    m.StartRemotelyRemoveTurretAnim(static_cast<int>(i));
}

void Health::InitiateDestruction() {
    start_routine(Destruction());  // waits a frame first, so everything below comes before it
    // The tag tells the side, and the guns to release are those of the opposite side. A target
    // with neither tag goes straight to Destruction.
    if (compare_tag(tags::WeaponsTargetBad)) {
        release_shooters(tags::AimGunGood);
        leave_tally();
        if (isEnemyTrain) remove_from_enemy_train();
        if (isTower || isTower2) remove_from_tower_manager();
    } else if (compare_tag(tags::WeaponsTargetGood)) {
        release_shooters(tags::AimGunBad);
    }
}

// The kinds are tested in a fixed order and one branch runs. The frame waited at the start gives
// the steps in InitiateDestruction an intact object tree to climb.
Routine Health::Destruction() {
    co_await next_frame();
    Engine& e = engine();
    if (isTower || isTower2) {
        if (isTower) require(transform().child(0), [&] { return "the first child of tower target " + game_object().path(); }).game_object().set_active(false);
        // The wreck takes the gun's place and is given a frame before the gun and the tower body
        // go. This object lies below that body and goes with it, so the destroy call comes last.
        const Transform& gun = currentMachineGun->transform();
        e.instantiate(isTower ? *towerWreck1 : *towerWreck2, gun.position(), gun.rotation());
        co_await next_frame();
        currentMachineGun->set_active(false);
        e.destroy(require(ancestor(1), [&] { return "the tower body above " + game_object().path(); }));
    } else if (isPlane) {
        const Transform& at = InstantiatePoint->transform();
        e.instantiate(*Wreck, at.position(), at.rotation());
        GameObject& plane = require(ancestor(1), [&] { return "the plane above " + game_object().path(); });
        plane.transform().set_position(startPositionPlane);
        pds->Restart();
        require(plane.get_component<Plane>(), [&] { return "the Plane of " + plane.path(); }).StopBombing();
        game_object().set_active(false);
        // The plane is moved back and restarted rather than destroyed. release_shooters appends to
        // this list each time, so it is emptied here to keep it from growing.
        activeShooters.clear();
    } else if (isGoodWagon) {
        const std::vector<Transform*> children = transform().children();
        for (Transform* child : children) e.destroy(child->game_object());
        GameObject& wreck = e.instantiate(*Wreck_wagon2, transform().position() + wagon_wreck_drop, transform().rotation());
        // This object must hang under the wreck before destroyableObject is destroyed, or it would
        // go along with the wagon. Tag, collider and component are then switched off so that what
        // remains no longer counts as a target.
        transform().set_parent(&wreck.transform());
        game_object().set_tag(tags::Untagged);
        if (Collider* c = get_component<Collider>()) c->set_enabled(false);
        set_enabled(false);
        e.destroy(*destroyableObject);
        if (SmokeParticles) SmokeParticles->looping = false;  // the smoke dies out after this cycle
        if (forcefield && !forcefield->ForceFields.empty()) {
            // The entry stays listed, so a second wagon finds it gone and takes no other bubble.
            if (GameObject* bubble = forcefield->ForceFields.back().get()) e.destroy(*bubble);
        }
    } else if (isGoodTrain) {
        GameObject& train = require(e.find_with_tag(tags::GoodTrain), "the object tagged GoodTrain");
        Transform& adjuster = require(train.transform().find(paths::HeightAdjuster), [&] { return "HeightAdjuster below " + train.path(); });
        GameObject& loco = require(adjuster.parent(), [&] { return "the parent of " + adjuster.game_object().path(); }).game_object();
        Driver& d = require(loco.get_component<Driver>(), [&] { return "the Driver of " + loco.path(); });
        // Disabling the driver does not prevent the direct FinishUp call further down, which ends
        // the level as lost.
        d.set_enabled(false);
        if (AudioSource* sound = loco.get_component<AudioSource>()) sound->set_enabled(false);
        e.destroy(adjuster.game_object());
        // Still readable: destruction takes effect at the end of the frame.
        e.instantiate(*Wreck_wagon2, transform().position() + locomotive_wreck_drop, transform().rotation());
        d.FinishUp("Lose");
    } else {
        // This takes the remaining targets, enemy trains among them. Their list entries and wreck
        // were dealt with a frame earlier, while the tree above still stood.
        e.destroy(require(ancestor(2), [&] { return "the object two levels above " + game_object().path(); }));
    }
}

void Health::describe(Schema<Health>& s) {
    s.field("isPlane", &Health::isPlane)
        .field("pds", &Health::pds)
        .field("isFriendly", &Health::isFriendly)
        .field("HealthValue", &Health::HealthValue)
        .field("initialHealthValue", &Health::initialHealthValue)
        .field("driverDeathTrain", &Health::driverDeathTrain)
        .field("activeShooters", &Health::activeShooters)
        .field("Wreck", &Health::Wreck)
        .field("InstantiatePoint", &Health::InstantiatePoint)
        .field("healthSlider", &Health::healthSlider)
        .field("sliderCanvas", &Health::sliderCanvas)
        .field("SmokeParticles", &Health::SmokeParticles)
        .field("em", &Health::em)
        .field("emitRate", &Health::emitRate)
        .field("counter", &Health::counter)
        .field("isProtected", &Health::isProtected)
        .field("isTower", &Health::isTower)
        .field("isTower2", &Health::isTower2)
        .field("isEnemyTrain", &Health::isEnemyTrain)
        .field("isEnemyTrainDriver", &Health::isEnemyTrainDriver)
        .field("towerResetter", &Health::towerResetter)
        .field("towerManager", &Health::towerManager)
        .field("isGoodWagon", &Health::isGoodWagon)
        .field("isGoodTrain", &Health::isGoodTrain)
        .field("driver", &Health::driver)
        .field("Wreck_wagon2", &Health::Wreck_wagon2)
        .field("towerWreck1", &Health::towerWreck1)
        .field("towerWreck2", &Health::towerWreck2)
        .field("currentMachineGun", &Health::currentMachineGun)
        .field("TowerDefenseObject", &Health::TowerDefenseObject)
        .field("enemyMoniter", &Health::enemyMoniter)
        .field("startPositionPlane", &Health::startPositionPlane)
        .field("destructionTripped", &Health::destructionTripped)
        .field("damageMaterial", &Health::damageMaterial)
        .field("damageRenderer", &Health::damageRenderer)
        .field("damageRendererMaterial", &Health::damageRendererMaterial)
        .field("num", &Health::num)
        .field("destroyableObject", &Health::destroyableObject)
        .field("activeCamera", &Health::activeCamera)
        .field("GunPower", &Health::GunPower)
        .field("shieldValue", &Health::shieldValue)
        .field("forcefield", &Health::forcefield)
        .operation("LoseHealth", &Health::LoseHealth)
        .operation("LoseHealthMissile", &Health::LoseHealthMissile)
        .operation("LoseHealthBomb", &Health::LoseHealthBomb)
        .operation("BoostHealth", &Health::BoostHealth)
        .operation("InitiateDestruction", &Health::InitiateDestruction)
        .operation("Destruction", &Health::Destruction);
}

}  // namespace qx
