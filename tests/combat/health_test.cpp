// Hit points: what a target starts with, damage by weapon, side and upgrade, coins, protection,
// regeneration, boosts, and each way a target is destroyed with what it leaves behind.
#include "combat/health.hpp"

#include "combat/plane.hpp"
#include "combat/plane_delayed_start.hpp"
#include "combat_world.hpp"
#include "platform/prefs.hpp"
#include "platform/ui/slider.hpp"

namespace qx {
namespace {

using testing::CombatWorld;

// Checks how a target loses, regains and runs out of hit points, and what its end sets off.
// Helpers build a target of each kind; the first frame runs its start, which takes in the upgrades
// and sets up the bar, so both must be in place before it. Hits arrive through hit(), as a flying
// bullet, or as direct missile and bomb calls, and the tests compare points, coins, bar and
// flashes. The Destruction fixture builds on this one, following a destroyed target into the
// tally, the turrets, the tower manager and its wreck.
class HealthTest : public CombatWorld {
protected:
    // An enemy tower's target: "Tower/Body/Target", the shape a raisable tower has.
    Health& tower_target(int hit_points) {
        Health& h = health_on(nest({"Tower", "Body", "Target"}), tags::WeaponsTargetBad, hit_points);
        h.isTower = true;
        return h;
    }
    // A plane at (0, 30, 0) whose target sits at its centre, with the capsule that places flashes.
    Health& plane_target(int hit_points) {
        GameObject& plane = object("Plane");
        plane.transform().set_position({0, 30, 0});
        plane.add_component<Plane>();
        Health& h = health_on(object("Plane3_S3", &plane.transform()), tags::WeaponsTargetBad, hit_points);
        h.isPlane = true;
        // The offset in y and z makes the flash position telling: the plane's position minus this
        // centre is (0, 29, -2), which differs from the plane's own position and from the sum.
        h.game_object().add_component<CapsuleCollider>()->center = {0, 1, 2};
        h.pds = Ref<PlaneDelayedStart>(object("PlaneStarter").add_component<PlaneDelayedStart>());
        h.Wreck = Ref<GameObject>(template_object("PlaneWreck"));
        h.InstantiatePoint = Ref<GameObject>(object("PlaneWreckPoint"));
        return h;
    }
    // A player's bullet flying at 50 m/s along +z.
    GameObject& shot_along_z(glm::vec3 from) {
        GameObject& b = testing::build(engine, "Shot", from, [](GameObject& b) {
            b.set_tag(tags::bullet);
            // Without gravity the shot stays on its line. At 50 m/s and 50 frames a second it
            // moves 1 m a frame.
            b.add_component<Rigidbody>()->use_gravity = false;
            b.add_component<SphereCollider>()->radius = 0.1f;
        });
        b.get_component<Rigidbody>()->set_velocity({0, 0, 50});
        return b;
    }
    // Attach the bar before the target's first frame, because that frame sets the slider's maximum
    // from the scene's hit points.
    Slider& bar_for(Health& h) {
        Slider* s = object("Bar").add_component<Slider>();
        h.healthSlider = Ref<Slider>(s);
        return *s;
    }
    // The entry is dereferenced without a check, so the flash pool must already exist in
    // poolUsedDictionary. The count grows with each flash, which is why tests compare it with an
    // earlier reading.
    std::size_t flashes_out() const { return pooler->poolUsedDictionary.find(pools::impactFlash)->second.size(); }
    // Takes effect on targets that have not started yet: start turns the stored levels into
    // GunPower and shieldValue.
    void set_upgrades(int shielding, int gun_power) {
        engine.prefs().set_int("Quorlex_Shielding", shielding);
        engine.prefs().set_int("Quorlex_GunPower", gun_power);
    }
};

enum class Kind { tower, enemy_wagon, plane, player_wagon, locomotive };

// One row of the start table. The first half is the setup: stored upgrades and the hit points the
// scene gives. The second half is what the first frame must make of them. Rows are filled by
// position, so the field order matters.
struct StartCase {
    const char* name;
    Kind kind;
    int shielding, gun_power, scene_points;
    int points, initial, gun, shield;
    float bar_max;
};

TEST_F(HealthTest, StartingValuesBySideKindAndUpgrade) {
    // An enemy target gets a GunPower of one more than the upgrade (level 2 gives 3) and no
    // shield, even at shielding 3. A player's target gets the shielding level as its shield and as
    // extra points (100 + 2 = 102), and a GunPower of 0 even at level 4. The bar's maximum stays
    // at the scene's value, so it is 100 for that wagon.
    const StartCase cases[] = {
        {"tower, no upgrade", Kind::tower, 3, 0, 30, 30, 30, 1, 0, 30},
        {"enemy wagon, gun power 2", Kind::enemy_wagon, 0, 2, 30, 30, 30, 3, 0, 30},
        {"plane: 10 whatever the scene says", Kind::plane, 0, 0, 30, 10, 30, 1, 0, 30},
        {"player wagon, shielding 2", Kind::player_wagon, 2, 4, 100, 102, 102, 0, 2, 100},
        {"locomotive, shielding 1", Kind::locomotive, 1, 0, 50, 51, 51, 0, 1, 50},
    };
    for (const StartCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_upgrades(c.shielding, c.gun_power);
        Health* h = nullptr;
        switch (c.kind) {
            case Kind::tower: h = &tower_target(c.scene_points); break;
            case Kind::enemy_wagon:
                h = &health_on(nest({"Wagon", "Mount", "Target"}), tags::WeaponsTargetBad, c.scene_points);
                h->isEnemyTrain = true;
                break;
            case Kind::plane: h = &plane_target(c.scene_points); break;
            case Kind::player_wagon:
                h = &health_on(nest({"Wagon", "Mount", "Target"}), tags::WeaponsTargetGood, c.scene_points);
                h->isGoodWagon = true;
                break;
            case Kind::locomotive: h = &locomotive_health(c.scene_points); break;
        }
        Slider& bar = bar_for(*h);
        // Runs the start of the new target; the values below are not there before it.
        frames(1);
        EXPECT_EQ(h->HealthValue, c.points);
        EXPECT_EQ(h->initialHealthValue, c.initial);
        EXPECT_EQ(h->GunPower, c.gun);
        EXPECT_EQ(h->shieldValue, c.shield);
        EXPECT_EQ(bar.max_value(), c.bar_max);
        EXPECT_EQ(h->enemyMoniter.get(), tally);
        EXPECT_EQ(h->driver.get(), train.train);
        if (c.kind == Kind::player_wagon) {
            // For a wagon, the object to destroy is found by going two levels up from the target,
            // so the Wagon/Mount/Target nesting is part of the contract.
            EXPECT_EQ(h->destroyableObject.get(), &h->transform().parent()->parent()->game_object());
        }
        if (c.kind == Kind::plane) {
            EXPECT_EQ(h->startPositionPlane, glm::vec3(0, 30, 0));
            frames(200);
            EXPECT_EQ(h->HealthValue, 11) << "its initial value stays the scene's, so it regenerates from the start";
        }
    }
}

struct TagCase {
    bool friendly;
    const char* tag;
    bool hurts;
};

TEST_F(HealthTest, BulletTagsHurtOneSideEach) {
    // A player's target is hurt by bullet1 and not by bullet or bullet3. For an enemy it is the
    // reverse: bullet and bullet2 to bullet5 hurt, bullet1 does not. An untagged object hurts
    // neither kind tested.
    const TagCase cases[] = {
        {true, "bullet1", true},   {true, "bullet", false},   {true, "bullet3", false},
        {false, "bullet", true},   {false, "bullet2", true},  {false, "bullet3", true},
        {false, "bullet4", true},  {false, "bullet5", true},  {false, "bullet1", false},
        {false, "Untagged", false},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(std::string(c.friendly ? "player's target, " : "enemy target, ") + c.tag);
        Health& h = tower_target(30);
        // The object keeps its WeaponsTargetBad tag in the friendly rows too, so it is this flag
        // that decides which bullets hurt.
        h.isFriendly = c.friendly;
        if (c.friendly) h.isTower = false;
        frames(1);
        const int before = h.HealthValue;
        // Targets and flashes of earlier rows are still around, so the check is on the increase
        // and not on a total.
        const std::size_t flashes = flashes_out();
        GameObject& b = bullet(c.tag);
        hit(h, b);
        EXPECT_EQ(h.HealthValue < before, c.hurts);
        EXPECT_EQ(b.active_self(), !c.hurts) << "a bullet that hurts is switched off";
        EXPECT_EQ(flashes_out(), flashes + (c.hurts ? 1 : 0));
    }
}

TEST_F(HealthTest, ABulletFlyingIntoTheTriggerVolumeHits) {
    Health& h = tower_target(30);
    h.game_object().set_active(false);  // colliders take their shape when they are enabled
    auto* volume = h.game_object().add_component<SphereCollider>();
    volume->is_trigger = true;
    volume->radius = 1;
    h.game_object().set_active(true);
    GameObject& b = shot_along_z({0, 0, -5});
    // The shot starts 5 m away and touches the volume at 1 + 0.1 m from its centre, so it arrives
    // after about 4 of these 10 frames.
    frames(10);
    EXPECT_EQ(h.HealthValue, 29);
    EXPECT_FALSE(b.active_self());
}

TEST_F(HealthTest, APlaneWaitingForItsTakeOffIsHitLikeAFlyingOne) {
    // Laid out as the enemy plane prefab: the starter on the plane, the hit target below it,
    // woken together as a scene load does, so the starter's first frame comes first.
    GameObject& plane = hidden("EnemyPlane");
    plane.transform().set_position({0, 30, 0});
    auto* flight = plane.add_component<Plane>();
    // The plane must not fly yet; it keeps its place while the starter counts down.
    flight->set_enabled(false);
    auto* starter = plane.add_component<PlaneDelayedStart>();
    Health& h = health_on(object("Plane3_S3", &plane.transform()), tags::WeaponsTargetBad, 30);
    h.isPlane = true;
    h.pds = Ref<PlaneDelayedStart>(starter);
    h.game_object().add_component<CapsuleCollider>()->is_trigger = true;
    starter->plane = Ref<Plane>(flight);
    starter->planeObject = Ref<GameObject>(h.game_object());
    starter->planeHealth = Ref<Health>(h);
    // 40 s is 2000 frames, far more than the 11 run here, so the plane is still waiting when the
    // shot arrives.
    starter->seconds = 40;
    plane.set_active(true);
    frames(1);
    EXPECT_FALSE(h.enabled()) << "no regeneration or bar while it waits";
    EXPECT_EQ(h.startPositionPlane, glm::vec3(0, 30, 0)) << "where it waits is where it comes back to";
    const int before = coins();

    // The target's Health is disabled at this point, yet the trigger must still reach it: being
    // disabled stops its regeneration, not its hits.
    GameObject& b = shot_along_z({0, 30, -5});
    frames(10);
    EXPECT_EQ(errors(), 0u);
    EXPECT_FALSE(b.active_self());
    EXPECT_EQ(h.HealthValue, 9) << "a plane starts with 10 hit points";
    // One bullet that hurts an enemy pays 5 coins, for a waiting plane as well.
    EXPECT_EQ(coins() - before, 5);
}

TEST_F(HealthTest, FlashesAtTheTargetOrThePlanesCapsuleAndNoneForUpgradedGuns) {
    Health& plane = plane_target(10);
    frames(1);
    hit(plane, bullet("bullet"));
    ASSERT_EQ(flashes_out(), 1u);
    // The lookup by name relies on this being the sole flash so far, which the assertion above
    // makes sure of.
    GameObject& flash = *engine.find("Flash(Clone)");
    EXPECT_EQ(flash.transform().position(), glm::vec3(0, 29, -2)) << "the capsule's centre taken off unrotated";

    // Set before the tower is built, so the tower starts with a GunPower of 2 and one bullet takes
    // 30 to 28.
    set_upgrades(0, 1);
    Health& tower = tower_target(30);
    frames(1);
    hit(tower, bullet("bullet2"));
    EXPECT_EQ(tower.HealthValue, 28);
    EXPECT_EQ(flashes_out(), 1u) << "no pool serves the special flash";
}

enum class Weapon { bullet, missile, bomb };

// One row of the damage table. The change is signed: negative is a loss, and a positive value
// means the hit added points.
struct DamageCase {
    const char* name;
    Weapon weapon;
    bool enemy;
    int shielding, gun_power;
    int change;
};

TEST_F(HealthTest, DamagePerHitByWeaponSideAndUpgrade) {
    // The rows follow four sums: a bullet takes 1 + gun power from an enemy and 5 - shielding from
    // the player, a missile takes 15 + gun power, a bomb takes 40 - 5 x shielding. Neither of the
    // player's sums stops at zero, so at shielding 6 a bullet gives 5 - 6 = -1 damage, one point
    // gained, and at shielding 9 a bomb gives 5.
    const DamageCase cases[] = {
        {"bullet on enemy, gun power 0", Weapon::bullet, true, 0, 0, -1},
        {"bullet on enemy, gun power 2", Weapon::bullet, true, 0, 2, -3},
        {"bullet on player, shielding 0", Weapon::bullet, false, 0, 0, -5},
        {"bullet on player, shielding 2", Weapon::bullet, false, 2, 0, -3},
        {"bullet on player, shielding 5", Weapon::bullet, false, 5, 0, 0},
        {"bullet on player, shielding 6", Weapon::bullet, false, 6, 0, +1},
        {"missile on enemy, gun power 0", Weapon::missile, true, 0, 0, -15},
        {"missile on enemy, gun power 2", Weapon::missile, true, 0, 2, -17},
        {"bomb on player, shielding 0", Weapon::bomb, false, 0, 0, -40},
        {"bomb on player, shielding 2", Weapon::bomb, false, 2, 0, -30},
        {"bomb on player, shielding 8", Weapon::bomb, false, 8, 0, 0},
        {"bomb on player, shielding 9", Weapon::bomb, false, 9, 0, +5},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_upgrades(c.shielding, c.gun_power);
        // With 100 points even the heaviest row, the 40 of a bomb, leaves the target standing, so
        // no destruction mixes into the result.
        Health& h = health_on(nest({"Wagon", "Mount", "Target"}), c.enemy ? tags::WeaponsTargetBad : tags::WeaponsTargetGood, 100);
        h.isEnemyTrain = c.enemy;
        h.isGoodWagon = !c.enemy;
        h.isFriendly = !c.enemy;
        Slider& bar = bar_for(h);
        frames(1);
        // Read after the first frame because shielding adds to the start value: 102 at shielding
        // 2.
        const int before = h.HealthValue;
        switch (c.weapon) {
            case Weapon::bullet: hit(h, bullet(c.enemy ? "bullet" : "bullet1")); break;
            case Weapon::missile: h.LoseHealthMissile(); break;
            case Weapon::bomb: h.LoseHealthBomb(); break;
        }
        EXPECT_EQ(h.HealthValue - before, c.change);
        // The slider cannot pass its maximum of 100, hence the min: a wagon at 102 shows 100.
        EXPECT_EQ(bar.value(), std::min(before, 100)) << "the bar shows the value before the hit";
    }
}

TEST_F(HealthTest, TheBarRunsOneHitBehindUntilTheNextRegeneratedPoint) {
    Health& h = health_on(nest({"Wagon", "Mount", "Target"}), tags::WeaponsTargetGood, 100);
    h.isGoodWagon = h.isFriendly = true;
    Slider& bar = bar_for(h);
    frames(1);
    hit(h, bullet("bullet1"));
    EXPECT_EQ(h.HealthValue, 95);
    EXPECT_EQ(bar.value(), 100);
    hit(h, bullet("bullet1"));
    EXPECT_EQ(bar.value(), 95);
    // The second hit left 90 points with the bar at 95. The regenerated point makes 91 and writes
    // the new value to the bar, so both agree again.
    frames(200);
    EXPECT_EQ(h.HealthValue, 91);
    EXPECT_EQ(bar.value(), 91);
}

// One row: the gun power, the bullets needed for 30 points, and the coins for all of them
// including the kill.
struct KillCase {
    int gun_power;
    int bullets, coins;
};

TEST_F(HealthTest, ATowerOfThirtyPointsFallsToItsLastBulletAndPaysEveryHit) {
    // Each bullet pays 5 coins whatever it takes off, and the kill pays 50. At gun power 0 that is
    // 30 x 5 + 50 = 200. At gun power 2 a bullet takes 3 points, so 10 bullets pay 10 x 5 + 50 =
    // 100.
    for (KillCase c : {KillCase{0, 30, 200}, KillCase{2, 10, 100}}) {
        SCOPED_TRACE("gun power " + std::to_string(c.gun_power));
        set_upgrades(0, c.gun_power);
        Health& h = tower_target(30);
        frames(1);
        // Coins carry over from the first pass, so each pass measures its own gain.
        const int start = coins();
        // Fires all but the last bullet, which leaves 1 point at gun power 0 and 3 at gun power 2.
        // The tower must still stand then, and fall when the last one brings it to exactly 0.
        for (int i = 1; i < c.bullets; ++i) hit(h, bullet("bullet"));
        EXPECT_FALSE(h.destructionTripped);
        hit(h, bullet("bullet"));
        EXPECT_TRUE(h.destructionTripped);
        EXPECT_EQ(coins() - start, c.coins);
        EXPECT_EQ(engine.prefs().get_int("QuorlexWealthStatus"), coins()) << "stored at once";
        // Gives the delayed steps of the destruction time to run before the next tower is built.
        frames(3);
    }
}

TEST_F(HealthTest, AMissileSpendsAPlaneAndTheNextBulletDestroysIt) {
    Health& h = plane_target(10);
    frames(1);
    // A missile takes 15 from 10 and pays 5 coins, but does not destroy, even below zero. The
    // bullet after it finds -5, goes to -6 and triggers the destruction, which adds 5 for the hit
    // and 50 for the kill.
    h.LoseHealthMissile();
    EXPECT_EQ(h.HealthValue, -5);
    EXPECT_EQ(coins(), 5);
    EXPECT_FALSE(h.destructionTripped) << "the plane keeps flying";
    hit(h, bullet("bullet"));
    EXPECT_EQ(h.HealthValue, -6);
    EXPECT_TRUE(h.destructionTripped);
    EXPECT_EQ(coins(), 5 + 5 + 50);
}

TEST_F(HealthTest, ASpentTargetIsDestroyedAndRewardedOnceWhateverHitsItAfterwards) {
    Health& enemy = tower_target(1);
    Health& wagon = health_on(nest({"Wagon", "Mount", "Target"}), tags::WeaponsTargetGood, 40);
    wagon.isGoodWagon = wagon.isFriendly = true;
    frames(1);
    hit(enemy, bullet("bullet"));
    EXPECT_TRUE(enemy.destructionTripped);
    EXPECT_EQ(coins(), 55);
    // On a spent target the missile takes no points and pays nothing. The bullet after it does
    // both: 0 becomes -1, and 55 coins become 60.
    enemy.LoseHealthMissile();
    hit(enemy, bullet("bullet"));
    EXPECT_EQ(enemy.HealthValue, -1) << "hits on a falling target still count";
    EXPECT_EQ(coins(), 60) << "5 for the late bullet, no second kill reward";

    // The bomb takes exactly the wagon's 40 points. A bullet that reaches 0 destroys at once; a
    // bomb destroys when the target was already spent before it fell.
    wagon.LoseHealthBomb();
    EXPECT_EQ(wagon.HealthValue, 0);
    EXPECT_FALSE(wagon.destructionTripped) << "a bomb spends, the next hit destroys";
    wagon.LoseHealthBomb();
    EXPECT_TRUE(wagon.destructionTripped);
}

TEST_F(HealthTest, AProtectedTargetShowsTheOverlayButLosesNothing) {
    Health& h = tower_target(30);
    h.isProtected = true;
    auto* overlay = object("Overlay").add_component<MeshRenderer>();
    h.damageRenderer = Ref<MeshRenderer>(overlay);
    h.damageMaterial = std::make_shared<Material>();
    Slider& bar = bar_for(h);
    frames(1);
    EXPECT_FALSE(overlay->enabled()) << "hidden until the first hit";
    EXPECT_NE(overlay->shared_material(), h.damageMaterial) << "the target draws its own copy";
    // All three ways of being hit must respect the protection. The overlay and the bar still
    // react, while points and coins stay as they were.
    hit(h, bullet("bullet"));
    h.LoseHealthMissile();
    h.LoseHealthBomb();
    EXPECT_EQ(h.HealthValue, 30);
    EXPECT_EQ(coins(), 0);
    EXPECT_TRUE(overlay->enabled());
    EXPECT_EQ(overlay->material().get_float("_Cutoff"), 1.0f);
    EXPECT_EQ(bar.value(), 30);
}

TEST_F(HealthTest, RegeneratesAPointEvery200StepsUpToItsInitialValue) {
    Health& h = tower_target(30);
    auto* overlay = object("Overlay").add_component<MeshRenderer>();
    h.damageRenderer = Ref<MeshRenderer>(overlay);
    h.damageMaterial = std::make_shared<Material>();
    Slider& bar = bar_for(h);
    frames(1);
    // Three bullets at gun power 0 take 30 to 27. The step counter does not run while the target
    // is at its initial value, so the 200 steps begin here and not at the first frame.
    for (int i = 0; i < 3; ++i) hit(h, bullet("bullet"));
    ASSERT_EQ(h.HealthValue, 27);
    EXPECT_FLOAT_EQ(h.SmokeParticles->rate_over_time, 3 * 0.2f);
    frames(199);
    EXPECT_EQ(h.HealthValue, 27);
    frames(1);
    EXPECT_EQ(h.HealthValue, 28);
    // Two points are missing after the gain, so the rate is 2 x 2 = 4. It is worked out after the
    // point is added, while the cutoff below still uses 27 and comes to 0.9 + 0.1.
    EXPECT_FLOAT_EQ(h.SmokeParticles->rate_over_time, 4) << "twice the remaining deficit";
    EXPECT_FLOAT_EQ(overlay->material().get_float("_Cutoff"), 27.0f / 30 + 0.1f) << "the ratio before the point";
    EXPECT_EQ(bar.value(), 28);
    // Two more points at 200 steps each fill the gap from 28 to 30.
    frames(400);
    EXPECT_EQ(h.HealthValue, 30);
    EXPECT_FLOAT_EQ(h.SmokeParticles->rate_over_time, 0);
    frames(400);
    EXPECT_EQ(h.HealthValue, 30) << "never beyond the initial value";
    EXPECT_EQ(h.counter, 0);
}

TEST_F(HealthTest, BoostsRestoreUpToTwentyPointsWithoutPassingTheInitialValue) {
    Health& h = tower_target(100);
    frames(1);
    // From 70 the full 20 points fit. From 95 only 5 do. A value already above the initial one,
    // 108, must be left alone and not be cut back to 100.
    for (auto [start, after] : {std::pair{95, 100}, std::pair{70, 90}, std::pair{100, 100}, std::pair{108, 108}}) {
        h.HealthValue = start;
        h.BoostHealth();
        EXPECT_EQ(h.HealthValue, after) << "from " << start;
    }
}

// ---- destruction ----

class Destruction : public HealthTest {
protected:
    // An enemy train of a locomotive and one wagon, each carrying a target two or three levels
    // below, as the enemy train prefab places them.
    void enemy_train() {
        enemy = testing::make_rig<DriverDeathTrain>(engine, tags::DeathTrain, {6}, 5, tags::DeathWagon);
        // The depths differ: a wagon is found two levels above its target and the locomotive
        // three, and isEnemyTrainDriver tells them apart. A wrong depth would take the wrong
        // object off the tally's list.
        wagon_target = &enemy_target(nest({"Mount", "Target"}, &enemy.wagons[0]->transform()), false);
        loco_target = &enemy_target(nest({"Cab", "Frame", "Target"}, &enemy.loco->transform()), true);
    }
    Health& enemy_target(GameObject& go, bool driver) {
        Health& h = health_on(go, tags::WeaponsTargetBad, 1);
        h.isEnemyTrain = true;
        h.isEnemyTrainDriver = driver;
        h.driverDeathTrain = Ref<DriverDeathTrain>(enemy.train);
        h.Wreck = Ref<GameObject>(template_object("EnemyWreck"));
        GameObject& point = object("WreckPoint");
        // A place where nothing else stands, so a wreck found here must have used
        // InstantiatePoint.
        point.transform().set_position({7, 0, 7});
        h.InstantiatePoint = Ref<GameObject>(point);
        return h;
    }
    AimGun& turret(std::string_view tag, Health& aiming_at) {
        GameObject& g = object(std::string(tag));
        g.set_tag(tag);
        AimGun* gun = g.add_component<AimGun>();
        gun->set_enabled(false);  // only its lists matter here: a gun of its own would shoot
        // Targets and TargetsGO describe the same target side by side, and the gun also has it
        // selected. Releasing a target has to clear all of these, which expect_released checks.
        gun->Targets.emplace_back(aiming_at.transform());
        gun->TargetsGO.emplace_back(aiming_at.game_object());
        gun->selectedTarget = Ref<Transform>(aiming_at.transform());
        gun->targetAcquired = true;
        return *gun;
    }
    // A bomb on a spent target destroys it without paying coins, whichever side it is on.
    void kill(Health& h) {
        // The points go to zero first because a bomb destroys a target that is already spent; on a
        // full one it would just take points.
        h.HealthValue = 0;
        h.LoseHealthBomb();
        // A failed ASSERT leaves this helper but not the calling test, so the checks after kill()
        // still run.
        ASSERT_TRUE(h.destructionTripped);
    }
    static void expect_released(const AimGun& gun) {
        EXPECT_TRUE(gun.Targets.empty());
        EXPECT_TRUE(gun.TargetsGO.empty());
        EXPECT_FALSE(gun.selectedTarget);
        EXPECT_FALSE(gun.targetAcquired);
    }
    static void expect_aiming(const AimGun& gun) {
        EXPECT_EQ(gun.Targets.size(), 1u);
        EXPECT_TRUE(gun.targetAcquired);
    }

    testing::Rig<DriverDeathTrain> enemy;
    // Both pointers stay null until enemy_train() has run.
    Health* wagon_target = nullptr;
    Health* loco_target = nullptr;
};

TEST_F(Destruction, AnEnemyWagonLeavesTheTallyReleasesTheGunsAndLeavesAWreck) {
    enemy_train();
    AimGun& ours = turret(tags::AimGunGood, *wagon_target);
    AimGun& theirs = turret(tags::AimGunBad, *wagon_target);
    frames(2);
    ASSERT_EQ(tally->TrainsBad, 2);
    ASSERT_EQ(tally->enemyHealthObjects.size(), 2u);
    // Taken while the wagon still exists, to see later whether it has been destroyed.
    Ref<GameObject> wagon(enemy.wagons[0]);

    // The counter drops from 2 to 0 although one train object is left, so the win must not rest on
    // TrainsBad alone: enemyHealthObjects still holds the locomotive's target. Turrets tagged
    // AimGunGood let go of an enemy target, and those tagged AimGunBad keep theirs.
    kill(*wagon_target);
    EXPECT_EQ(tally->enemyHealthObjects.size(), 1u);
    EXPECT_EQ(tally->TrainsBad, 0) << "lowered directly, then by RemoveTrain";
    EXPECT_EQ(tally->TrainsBadObjects.size(), 1u) << "the wagon object two levels above left the list";
    EXPECT_FALSE(train.train->FinishUpBool) << "the locomotive still stands";
    expect_released(ours);
    expect_aiming(theirs);
    EXPECT_EQ(count_named("EnemyWreck(Clone)"), 1);
    EXPECT_EQ(engine.find("EnemyWreck(Clone)")->transform().position(), glm::vec3(7, 0, 7));
    EXPECT_TRUE(enemy.train->enabled()) << "only a locomotive stops its train";

    frames(1);
    EXPECT_EQ(tally->TrainsBad, 1) << "the recount a frame later counts the list again";
    EXPECT_FALSE(wagon) << "the wagon is destroyed one frame later";
}

TEST_F(Destruction, AnEnemyLocomotiveStopsItsTrainAndIsRemovedWhole) {
    enemy_train();
    frames(2);
    Ref<GameObject> loco(enemy.loco);
    // Destroying the target flagged as driver disables the DriverDeathTrain, unlike the wagon's
    // target in the test above.
    kill(*loco_target);
    EXPECT_FALSE(enemy.train->enabled());
    EXPECT_EQ(tally->TrainsBadObjects.size(), 1u);
    EXPECT_EQ(tally->TrainsBadObjects[0].get(), enemy.wagons[0]) << "the locomotive three levels above left the list";
    EXPECT_TRUE(loco) << "destroyed at the end of the frame";
    frames(1);
    EXPECT_FALSE(loco);
}

TEST_F(Destruction, TheLastEnemyWinsAtOnceEvenBeforeTheRecount) {
    Health& h = tower_target(1);
    // The tally counts the object with this tag as a tower. It sits between the target and the
    // tower's root.
    h.transform().parent()->game_object().set_tag(tags::TowerDefense);
    frames(2);
    ASSERT_EQ(tally->TowersBad, 1);
    ASSERT_EQ(tally->TrainsBad, 0);
    // With no trains and this single tower, the counter reaches 0 and the level ends inside the
    // call, before another frame runs.
    kill(h);
    EXPECT_EQ(tally->TowersBad, 0);
    EXPECT_TRUE(train.train->FinishUpBool);
    frames(1);
    EXPECT_EQ(tally->TowersBad, 1) << "the recount counts the tower until it sinks";
}

TEST_F(Destruction, AnUnlistedEnemyOnlyLeavesTheTrainListAndNeverWins) {
    enemy_train();
    frames(2);
    // The target is missing from the list now, so the direct lowering is skipped and the counter
    // goes from 2 to 1, not to 0.
    tally->enemyHealthObjects.clear();
    kill(*wagon_target);
    EXPECT_EQ(tally->TrainsBad, 1) << "RemoveTrain alone lowers the counter";
    EXPECT_EQ(tally->TrainsBadObjects.size(), 1u);
    frames(2);
    EXPECT_FALSE(train.train->FinishUpBool);
}

TEST_F(Destruction, ATargetOfNeitherSideIsDestroyedButTouchesNoTurretOrTally) {
    enemy_train();
    // The tag, and not the destruction itself, opens the way to turrets and tally: an untagged
    // target leaves both alone, but the object two levels up is still removed.
    Health& h = health_on(nest({"Crate", "Lid", "Target"}), "Untagged", 1);
    AimGun& ours = turret(tags::AimGunGood, h);
    frames(2);
    Ref<GameObject> crate(&h.transform().parent()->parent()->game_object());
    kill(h);
    expect_aiming(ours);
    EXPECT_EQ(tally->TrainsBad, 2);
    frames(2);
    EXPECT_FALSE(crate);
}

TEST_F(Destruction, ATowerIsReportedToItsManagerAndSinksIntoAWreck) {
    for (bool first_kind : {true, false}) {
        SCOPED_TRACE(first_kind ? "first kind" : "second kind");
        // The StartReset line of the first pass would otherwise still be found in the second,
        // where it must be absent.
        engine.log().clear();
        GameObject& manager_object = object("TowerManager");
        manager_object.set_tag(tags::TowerManager);
        TowerManager& manager = *manager_object.add_component<TowerManager>();
        Health& h = tower_target(1);
        h.isTower = first_kind;
        h.isTower2 = !first_kind;
        // The second kind is given its manager here. The first kind gets none from the test and
        // has to find it for itself.
        if (!first_kind) h.towerManager = Ref<TowerManager>(manager);
        GameObject& tower_root = h.transform().parent()->parent()->game_object();
        tower_root.add_component<TowerResetter>();
        GameObject& part = object("Turret", &h.transform());
        GameObject& gun = object("Gun");
        // An unusual position, so the wreck check proves that the wreck appears where the machine
        // gun stands.
        gun.transform().set_position({3, 4, 5});
        h.currentMachineGun = Ref<GameObject>(gun);
        h.TowerDefenseObject = Ref<GameObject>(h.transform().parent()->game_object());
        h.towerWreck1 = Ref<GameObject>(template_object("TowerWreck1"));
        h.towerWreck2 = Ref<GameObject>(template_object("TowerWreck2"));
        GameObject& other_tower = object("OtherTower");
        // The manager's four lists run in parallel: index 1 is this tower in each. All must lose
        // that entry together, or the remaining tower would be paired with another's gun or state.
        // The gun entries are null, and removal has to cope with that.
        manager.tower = {Ref<GameObject>(other_tower), h.TowerDefenseObject};
        manager.aimGun = {nullptr, nullptr};
        manager.weaponsTarget = {Ref<GameObject>(other_tower), Ref<GameObject>(h.game_object())};
        manager.turretActive = {true, false};
        frames(2);
        Ref<GameObject> body(h.TowerDefenseObject);

        kill(h);
        EXPECT_EQ(logged("StartReset"), first_kind) << "the second kind finds no resetter unless the scene sets one";
        EXPECT_TRUE(logged("indexnumber=1"));
        ASSERT_EQ(manager.tower.size(), 1u);
        EXPECT_EQ(manager.tower[0].get(), &other_tower);
        EXPECT_EQ(manager.aimGun.size(), 1u);
        EXPECT_EQ(manager.weaponsTarget.size(), 1u);
        EXPECT_EQ(manager.turretActive, std::vector<bool>{true});

        // The destruction is spread over frames: the manager is told inside the call, the wreck
        // appears after one frame, and the gun is hidden and the tower's body gone after the
        // second.
        frames(1);
        const char* wreck = first_kind ? "TowerWreck1(Clone)" : "TowerWreck2(Clone)";
        ASSERT_EQ(count_named(wreck), 1);
        EXPECT_EQ(engine.find(wreck)->transform().position(), glm::vec3(3, 4, 5));
        EXPECT_EQ(part.active_self(), !first_kind) << "the first kind hides its first child at once";
        EXPECT_TRUE(gun.active_self());
        frames(1);
        EXPECT_FALSE(gun.active_self());
        EXPECT_FALSE(body);
        // Clears this pass away so that the next one finds a single manager and no old wreck; the
        // extra frame completes the removals.
        engine.destroy(*engine.find(wreck));
        engine.destroy(manager_object);
        engine.destroy(tower_root);
        frames(1);
    }
}

TEST_F(Destruction, APlaneGoesBackToItsStartAndWaitsForItsNextLife) {
    Health& h = plane_target(10);
    AimGun& ours = turret(tags::AimGunGood, h);
    // An empty entry in activeShooters must not stop the plane's reset, and the list has to be
    // empty afterwards.
    h.activeShooters.emplace_back(nullptr);  // a missile that had no gun of its own
    frames(1);
    GameObject& plane = *engine.find("Plane");
    // Moved after the first frame has stored (0, 30, 0) as the start position, so coming back
    // there cannot be mistaken for never having left.
    plane.transform().set_position({40, 25, 10});
    kill(h);
    expect_released(ours);
    frames(1);
    EXPECT_EQ(count_named("PlaneWreck(Clone)"), 1);
    EXPECT_EQ(plane.transform().position(), glm::vec3(0, 30, 0));
    EXPECT_FALSE(h.game_object().active_self());
    EXPECT_TRUE(h.activeShooters.empty());
    frames(2);
    EXPECT_NE(engine.find("Plane"), nullptr) << "the plane is not destroyed";
}

TEST_F(Destruction, APlayersWagonLeavesItsTargetUnderTheWreckAndTakesOneBubble) {
    GameObject& manager = object("ForceFieldBasicMultiple01_Mobile");
    manager.set_tag(tags::ForceFieldManager);
    ForceField& field = *manager.add_component<ForceField>();
    GameObject& bubble0 = object("Bubble0");
    GameObject& bubble1 = object("Bubble1");
    field.ForceFields = {Ref<GameObject>(bubble0), Ref<GameObject>(bubble1)};
    Health* wagons[2];
    for (int i = 0; i < 2; ++i) {
        // A reference to the array slot, so the assignment below fills wagons[i] for use after the
        // loop.
        Health*& h = wagons[i];
        GameObject& w = testing::build(engine, "Wagon", {0, 0, -6.0f * static_cast<float>(i + 1)}, [](GameObject& w) {
            w.set_tag(tags::Trailer);
            testing::add_body(w);
        });
        // Five points are what one bullet takes at shielding 0, so a single hit destroys the
        // wagon.
        h = &health_on(nest({"Mount", "Target"}, &w.transform()), tags::WeaponsTargetGood, 5);
        h->isGoodWagon = h->isFriendly = true;
        h->Wreck_wagon2 = Ref<GameObject>(template_object("WagonWreck"));
        h->game_object().add_component<BoxCollider>()->is_trigger = true;
        object("Lamp", &h->transform());
    }
    Health& h = *wagons[0];
    AimGun& theirs = turret(tags::AimGunBad, h);
    AimGun& ours = turret(tags::AimGunGood, h);
    frames(1);
    // destroyableObject is filled in by the first frame, so it can be read from here on. The Ref
    // then tells whether the wagon is gone.
    Ref<GameObject> wagon(h.destroyableObject);
    Ref<GameObject> lamp(&h.transform().child(0)->game_object());
    ASSERT_TRUE(wagon);

    hit(h, bullet("bullet1"));
    ASSERT_TRUE(h.destructionTripped);
    expect_released(theirs);
    expect_aiming(ours);
    frames(1);
    GameObject* wreck = engine.find("WagonWreck(Clone)");
    ASSERT_NE(wreck, nullptr);
    // The wreck takes the wagon's place at z = -6 but sits 2.2 lower.
    EXPECT_EQ(wreck->transform().position(), glm::vec3(0, -2.2f, -6));
    // The target outlives its wagon because it moves under the wreck. It must stop being a target
    // there: its tag, collider, script and smoke are switched off, and its child is destroyed.
    EXPECT_EQ(h.transform().parent(), &wreck->transform());
    EXPECT_EQ(h.tag(), "Untagged");
    EXPECT_FALSE(h.get_component<BoxCollider>()->enabled());
    EXPECT_FALSE(h.enabled());
    EXPECT_FALSE(h.SmokeParticles->looping);
    EXPECT_FALSE(wagon);
    EXPECT_FALSE(lamp);
    EXPECT_TRUE(bubble0.active_self());
    EXPECT_EQ(engine.find("Bubble1"), nullptr) << "the last bubble went with the wagon";

    // The second loss looks at the last entry again, which is already empty, so the first bubble
    // survives and the list keeps its length.
    hit(*wagons[1], bullet("bullet1"));
    frames(2);
    EXPECT_NE(engine.find("Bubble0"), nullptr) << "the gone entry stays listed, so no second bubble goes";
    EXPECT_EQ(field.ForceFields.size(), 2u);
}

TEST_F(Destruction, TheLocomotiveFallsApartAndTheLevelIsLost) {
    Health& h = locomotive_health(5);
    AimGun& theirs = turret(tags::AimGunBad, h);
    // Moved off the origin so that the wreck's position has to come from the locomotive.
    train.loco->transform().set_position({10, 0, 0});
    frames(1);
    Ref<GameObject> adjuster(&h.transform().parent()->parent()->game_object());
    // Copied now, because the object two levels above the target is destroyed within the next
    // frame.
    const glm::vec3 at = h.transform().position();
    hit(h, bullet("bullet1"));
    expect_released(theirs);
    frames(1);
    EXPECT_FALSE(train.train->enabled());
    EXPECT_FALSE(train.loco->get_component<AudioSource>()->enabled());
    EXPECT_FALSE(adjuster);
    GameObject* wreck = engine.find("LocoWreck(Clone)");
    ASSERT_NE(wreck, nullptr);
    EXPECT_EQ(wreck->transform().position(), at - glm::vec3(0, 4, 0));
    EXPECT_TRUE(logged("Lost"));
    // The same flag is raised by a win, so it marks the end of the level; the logged line is what
    // shows the loss.
    EXPECT_TRUE(train.train->FinishUpBool);
    EXPECT_EQ(errors(), 0u);
}

}  // namespace
}  // namespace qx
