// Gun turrets: choosing the target, the two ranges, firing by kind, gun power and difficulty,
// anti-aircraft guns and telling the target who aims at it.
#include <algorithm>

#include "combat/aim_gun.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/math.hpp"
#include "platform/prefs.hpp"
#include "weapon_rig.hpp"

namespace qx {
namespace {

// Drives AimGun frame by frame in a world that has a bullet pooler, then reads back the gun's
// public state and the pool counts. Each test places its targets and templates before the gun,
// fills in the gun's fields through a lambda, and runs frames so the gun can find its targets,
// pick one and fire. The parameterised suites below derive from this fixture and vary one rule
// each. Shots are counted as bullets handed out and not yet returned, so a bullet must outlive the
// count; hence the life of 10 s in the templates.
class Turret : public testing::WeaponWorld {
protected:
    // A friendly level-0 gun at the origin with a muzzle and a turning barrel; its bullets
    // live long enough to be counted.
    AimGun& friendly_gun(float closest, float rate = 0.5f) {
        GameObject& shot = bullet_template(std::string(tags::bullet), 10);
        GameObject& flash = flash_template();
        return turret("Gun", tags::AimGunGood, {0, 0, 0}, [&](AimGun& g) {
            g.friendly = true;
            g.closestDistance = closest;
            g.rateOfFire = rate;
            g.rotationDamping = 2;
            g.bullet = shot;
            g.muzzleFlash = flash;
            g.Gun = object("Barrel", &g.transform()).transform();
            // The muzzle hangs below the barrel, not the gun's root, so it turns along with the
            // barrel as the gun tracks.
            g.DeparturePoint = object("Muzzle", &*g.Gun).transform();
        });
    }
    GameObject& bad(std::string name, float x) { return target(std::move(name), tags::WeaponsTargetBad, {x, 0, 0}); }
    // Puts the target back on the x axis, so its x is its exact distance from a gun at the origin.
    void move(GameObject& go, float x) { go.transform().set_position({x, 0, 0}); }
};

struct SelectionCase {
    const char* name;
    std::vector<float> distances;  // candidates along +x, in list order
    // Compared with the plain distance when a target is chosen, but with the squared distance when
    // the gun decides to fire.
    float closestDistance;
    int expected;  // index, or -1 for none
};

class TurretSelection : public Turret, public ::testing::WithParamInterface<SelectionCase> {};

// Covers the choice alone. With a range of 400 a target at 401 is refused, and with a range of 20
// one at exactly 20 is refused too, so the comparison is strict. On a tie the earlier entry wins,
// so a later candidate has to be strictly nearer to replace it.
TEST_P(TurretSelection, TakesTheNearestStrictlyWithinRange) {
    const SelectionCase& c = GetParam();
    std::vector<GameObject*> candidates;
    for (std::size_t i = 0; i < c.distances.size(); ++i) candidates.push_back(&bad("T" + std::to_string(i), c.distances[i]));
    AimGun& gun = friendly_gun(c.closestDistance);
    frames(2);
    ASSERT_EQ(gun.Targets.size(), c.distances.size()) << "every enemy target, in the order found";
    // The case of -1 must be split off before the cast, since as a size_t it would become a huge
    // index.
    if (c.expected < 0) EXPECT_FALSE(gun.selectedTarget);
    else EXPECT_EQ(gun.selectedTarget.get(), &candidates[static_cast<std::size_t>(c.expected)]->transform());
}

INSTANTIATE_TEST_SUITE_P(Cases, TurretSelection,
                         ::testing::Values(SelectionCase{"nearest of three", {30, 10, 20}, 400, 1},
                                           SelectionCase{"of two at one distance the earlier", {10, 10}, 400, 0},
                                           SelectionCase{"at the range itself is outside", {20}, 20, -1},
                                           SelectionCase{"nothing in range", {500, 401}, 400, -1}),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in the
                             // names of parameterised tests, so the spaces of the readable names
                             // are replaced.
                             std::string n = info.param.name;
                             std::replace(n.begin(), n.end(), ' ', '_');
                             return n;
                         });

TEST_F(Turret, FollowsTheNearestAsTargetsMoveAndDie) {
    GameObject& a = bad("A", 10);
    GameObject& b = bad("B", 20);
    AimGun& gun = friendly_gun(400);
    frames(1);
    EXPECT_EQ(gun.selectedTarget.get(), &a.transform());
    // A goes from 10 to 30 while B stays at 20, so the choice has to be made afresh during play
    // and not just once at the start.
    move(a, 30);
    frames(1);
    EXPECT_EQ(gun.selectedTarget.get(), &b.transform());
    engine.destroy(b);
    frames(2);
    EXPECT_EQ(gun.selectedTarget.get(), &a.transform()) << "a destroyed candidate is passed over";
    // At 500 nothing is left within 400. The gun then keeps its old selection, so a non-null
    // selectedTarget does not mean that the target is in range.
    move(a, 500);
    frames(1);
    EXPECT_EQ(gun.selectedTarget.get(), &a.transform()) << "out of range, the last choice stays";
}

// The same closestDistance of 400 serves two comparisons. At 300 the target can be selected, as
// 300 is less than 400, but its squared distance of 90000 is far above 400, so the gun only turns.
// Firing needs a distance below 20, the square root of 400.
TEST_F(Turret, TurnsWithinRangeAndFiresWithinItsSquareRoot) {
    GameObject& t = bad("T", 300);
    AimGun& gun = friendly_gun(400, 0.5f);
    // The cosine of the angle between the barrel and the direction to the target: it rises toward
    // 1 as the barrel comes round.
    const auto facing_target = [&] { return glm::dot(gun.Gun->forward(), glm::vec3(1, 0, 0)); };
    const float before = facing_target();
    frames(10);
    EXPECT_EQ(gun.selectedTarget.get(), &t.transform());
    EXPECT_GT(facing_target(), before + 0.1f) << "the barrel turns toward a target it does not shoot at";
    EXPECT_FALSE(gun.isFiring);
    EXPECT_FLOAT_EQ(gun.dSqrToTarget, 300 * 300);

    // 19 squared is 361, just below 400, so firing begins on the next frame. The first bullet
    // follows five frames later, and the second 25 frames after that.
    move(t, 19);
    frames(1);
    EXPECT_TRUE(gun.isFiring);
    frames(4);
    EXPECT_EQ(handed_out(pools::bullet), 0u) << "the first shot comes 0.1 s after the target is in range";
    frames(1);
    EXPECT_EQ(handed_out(pools::bullet), 1u);
    frames(25);
    EXPECT_EQ(handed_out(pools::bullet), 2u) << "then one every rateOfFire";

    move(t, 20);  // s == closestDistance changes nothing
    frames(25);
    EXPECT_TRUE(gun.isFiring);
    EXPECT_EQ(handed_out(pools::bullet), 3u);
    // 300 squared is beyond the limit and stops the gun. Going back to exactly 20 then shows the
    // other side of the edge: equality neither starts nor stops firing, so the state depends on
    // where the target came from.
    move(t, 300);
    frames(1);
    EXPECT_FALSE(gun.isFiring);
    move(t, 20);
    // 50 frames are 1 s, two full intervals, so a gun that had resumed would have added bullets by
    // now.
    frames(50);
    EXPECT_FALSE(gun.isFiring) << "an idle gun stays idle at the edge";
    EXPECT_EQ(handed_out(pools::bullet), 3u);
}

TEST_F(Turret, AnEmptyCandidateListSilencesAFiringGun) {
    bad("T", 10);
    AimGun& gun = friendly_gun(400, 0.1f);
    frames(10);
    ASSERT_TRUE(gun.isFiring);
    // As the destruction of its last target leaves it.
    gun.Targets.clear();
    // Both the list and the selection are emptied, so the gun has to stop without any target whose
    // distance it could measure.
    gun.selectedTarget = nullptr;
    frames(1);
    EXPECT_FALSE(gun.isFiring);
    const std::size_t shots = handed_out(pools::bullet);
    // 20 frames are 0.4 s, four intervals at a rate of 0.1 s. A gun that merely cleared isFiring
    // but kept its firing timer would show up here as a higher count.
    frames(20);
    EXPECT_EQ(handed_out(pools::bullet), shots);
}

// targetAcquired works as a latch. The gun adds itself to the target's activeShooters when the
// flag is down, then raises it; while it is up, a change of target registers nothing, and the
// first target's entry stays. Whoever clears the flag lets the gun register once more, with
// whatever target it has selected by then.
TEST_F(Turret, TellsOnlyTheFirstTargetTakenWhoAimsAtIt) {
    GameObject& a = bad("A", 10);
    GameObject& b = bad("B", 30);
    AimGun& gun = friendly_gun(400);
    frames(3);
    auto& shooters_a = a.get_component<Health>()->activeShooters;
    ASSERT_EQ(shooters_a.size(), 1u);
    EXPECT_EQ(shooters_a[0].get(), &gun);
    EXPECT_TRUE(gun.targetAcquired);

    // B at 5 is now nearer than A at 10, so the selection moves although the registration does
    // not.
    move(b, 5);
    frames(3);
    EXPECT_EQ(gun.selectedTarget.get(), &b.transform());
    EXPECT_TRUE(b.get_component<Health>()->activeShooters.empty()) << "a later switch registers nothing";
    EXPECT_EQ(shooters_a.size(), 1u);

    gun.targetAcquired = false;  // as a destruction releases the gun
    frames(1);
    EXPECT_EQ(b.get_component<Health>()->activeShooters.size(), 1u);
}

struct EnemyCase {
    const char* name;
    int type;
    bool second_muzzle;
    std::string_view pool;  // empty: none
    // Size of the pool after the gun's first frame, before any shot.
    std::size_t seed;
    // Bullets taken from the bullet1 pool by one shot, whichever pool the type itself uses; it is
    // therefore 0 for the anti-aircraft type.
    std::size_t per_shot;
};

class EnemyTurret : public Turret, public ::testing::WithParamInterface<EnemyCase> {};

// GunType decides both which pool is created and how a shot is made. Type 2 takes two bullets, one
// for each muzzle, and none at all when the second muzzle is not set, even though its pool is
// still created and the shot still sounds. An unknown type creates no pool but sounds as well.
TEST_P(EnemyTurret, FiresByItsType) {
    const EnemyCase& c = GetParam();
    target("Loco", tags::WeaponsTargetGood, {0, 0, 10});
    GameObject& shot = bullet_template(std::string(tags::bullet1), 10);
    AimGun& gun = turret("EnemyGun", tags::AimGunBad, {0, 0, 0}, [&](AimGun& g) {
        g.GunType = c.type;
        g.closestDistance = 400;
        g.rateOfFire = 0.5f;
        g.bullet = shot;
        g.DeparturePoint = object("MuzzleA", &g.transform()).transform();
        if (c.second_muzzle) g.DeparturePoint_B = object("MuzzleB", &g.transform()).transform();
    });
    frames(1);
    ASSERT_EQ(gun.Targets.size(), 1u) << "enemy guns aim at the player's targets";
    if (c.pool.empty()) {
        EXPECT_TRUE(pooler->poolTemplates.empty());
    } else {
        EXPECT_EQ(pool_size(c.pool), c.seed);
    }
    EXPECT_FALSE(gun.audio->is_playing());
    // Together with the first frame this makes 0.14 s: past the first shot, due 0.1 s after firing
    // begins, and well short of the second, 0.5 s later. The count is thus that of a single shot.
    frames(6);
    EXPECT_EQ(handed_out(pools::bullet1), c.per_shot);
    EXPECT_TRUE(gun.audio->is_playing()) << "every shot sounds, bullet or not";
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyTurret,
                         ::testing::Values(EnemyCase{"one_muzzle", 1, false, pools::bullet1, 5, 1},
                                           EnemyCase{"two_muzzles", 2, true, pools::bullet1, 10, 2},
                                           EnemyCase{"two_muzzles_with_one_set", 2, false, pools::bullet1, 10, 0},
                                           EnemyCase{"anti_aircraft", 3, true, pools::bullet_AA, 20, 0},
                                           EnemyCase{"unknown_type", 7, true, "", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RateCase {
    const char* name;
    bool friendly;
    int type;
    int difficulty;
    int barrel;  // GunBarrelType set in the scene
    // Bounds of the interval in seconds. Equal bounds mean that the gun keeps the 0.7 set in the
    // scene.
    float low, high;
};

class TurretRate : public Turret, public ::testing::WithParamInterface<RateCase> {};

// Enemy guns of types 1 and 2 replace their scene interval with a random one. For type 2,
// difficulty 4 lowers the bottom of the range from 0.8 to 0.52 and leaves the top at 1.2; for type
// 1, barrel type 2 gives 0.3 to 0.5 in place of 0.6 to 0.8. The other kinds keep what the scene
// gave them.
TEST_P(TurretRate, IntervalComesFromTypeAndDifficulty) {
    const RateCase& c = GetParam();
    // Stored before the guns exist, so that each one finds it when it starts.
    engine.prefs().set_int(keys::difficultyLevelQuorlex, c.difficulty);
    GameObject& shot = bullet_template(std::string(tags::bullet), 10);
    GameObject& flash = flash_template();
    float lowest = 10, highest = 0;
    // One draw proves little, so forty guns are started and the extremes kept.
    for (int i = 0; i < 40; ++i) {
        AimGun& gun = turret("Gun" + std::to_string(i), c.friendly ? tags::AimGunGood : tags::AimGunBad, {}, [&](AimGun& g) {
            g.friendly = c.friendly;
            g.GunType = c.type;
            g.GunBarrelType = c.barrel;
            g.rateOfFire = 0.7f;
            g.bullet = shot;
            g.muzzleFlash = flash;
        });
        frames(1);
        EXPECT_FLOAT_EQ(gun.difficultyLevel, static_cast<float>(c.difficulty));
        lowest = std::min(lowest, gun.rateOfFire);
        highest = std::max(highest, gun.rateOfFire);
    }
    EXPECT_GE(lowest, c.low - 1e-6f);
    EXPECT_LE(highest, c.high + 1e-6f);
    // The scene's 0.7 lies inside some of the ranges, so the bounds alone would pass for a gun
    // that drew nothing. The spread must exceed half the width: for 0.52 to 1.2, more than 0.34.
    if (c.low < c.high) {
        EXPECT_GT(highest - lowest, 0.5f * (c.high - c.low)) << "drawn across the range";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, TurretRate,
                         ::testing::Values(RateCase{"two_muzzles_easiest", false, 2, 0, 0, 0.8f, 1.2f},
                                           RateCase{"two_muzzles_hardest", false, 2, 4, 0, 0.52f, 1.2f},
                                           RateCase{"one_muzzle", false, 1, 4, 0, 0.6f, 0.8f},
                                           RateCase{"one_muzzle_barrel_2", false, 1, 0, 2, 0.3f, 0.5f},
                                           RateCase{"anti_aircraft_keeps_its_own", false, 3, 4, 0, 0.7f, 0.7f},
                                           RateCase{"friendly_keeps_its_own", true, 0, 4, 0, 0.7f, 0.7f}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PowerCase {
    int level;
    std::string_view pool;  // empty: none
    std::size_t seed;
    int barrel;        // the one barrel model shown
    const char* sound;  // clip of the shot; null: the scene's
};

class GunPower : public Turret, public ::testing::WithParamInterface<PowerCase> {};

// The stored level picks everything at once: level n, from 1 to 4, uses bullet n+1, barrel n and
// the clip at laserSounds[n-1], so level 1 sounds "laser1". Level 0 keeps the scene's clip and the
// plain bullet. Levels outside 0 to 4 are still copied to GunBarrelType, but leave barrel 0
// showing, keep the scene's clip and create no pool.
TEST_P(GunPower, ChoosesBulletPoolBarrelAndSound) {
    const PowerCase& c = GetParam();
    engine.prefs().set_int(keys::Quorlex_GunPower, c.level);
    AudioLibrary& sounds = engine.system<AudioLibrary>();
    const AudioClip* scene_sound = &sounds.add(AudioClip{"scene_shot", shot_sound().samples()});
    std::vector<const AudioClip*> lasers;
    // These clips can be empty because they are compared by name; is_playing is checked just in
    // the cases that keep the scene's clip, which has samples.
    for (int i = 1; i <= 4; ++i) lasers.push_back(&sounds.add(AudioClip{"laser" + std::to_string(i), std::vector<std::int16_t>{}}));
    std::vector<GameObject*> templates;
    for (std::string_view tag : {tags::bullet, tags::bullet2, tags::bullet3, tags::bullet4, tags::bullet5})
        templates.push_back(&bullet_template(std::string(tag), 10));
    GameObject& flash = flash_template();
    GameObject& special = make_template("Special", [](GameObject& t) { t.add_component<PooledEffect>(); });
    bad("T", 10);
    AimGun& gun = turret("Gun", tags::AimGunGood, {}, [&](AimGun& g) {
        g.friendly = true;
        g.closestDistance = 400;
        g.rateOfFire = 1;
        g.bullet = *templates[0];
        g.bullet2 = *templates[1];
        g.bullet3 = *templates[2];
        g.bullet4 = *templates[3];
        g.bullet5 = *templates[4];
        g.muzzleFlash = flash;
        g.muzzleFlashSpecial = special;
        g.DeparturePoint = g.transform();
        g.laserSounds = lasers;
        for (int i = 0; i < 5; ++i) {
            GameObject& barrel = object("Barrel" + std::to_string(i), &g.transform());
            // The scene shows barrel 0 alone, so the upgraded levels must hide it as well as show
            // their own.
            barrel.set_active(i == 0);
            g.Guns.emplace_back(barrel);
        }
        g.audio = g.get_component<AudioSource>();
        g.get_component<AudioSource>()->clip = scene_sound;
    });
    frames(1);
    EXPECT_EQ(gun.GunBarrelType, c.level);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(gun.Guns[static_cast<std::size_t>(i)]->active_self(), i == c.barrel) << "barrel " << i;
    EXPECT_EQ(gun.audio->clip->name, c.sound ? c.sound : "scene_shot");
    frames(6);
    if (c.pool.empty()) {
        EXPECT_FALSE(has_pool(pools::impactFlash));
        EXPECT_TRUE(gun.audio->is_playing()) << "a gun with no bullet still sounds";
    } else {
        EXPECT_EQ(pool_size(c.pool), c.seed);
        EXPECT_EQ(pool_size(pools::impactFlash), 4u);
        EXPECT_EQ(pool_size(pools::impactFlashSpecial), c.level > 0 ? 4u : 0u) << "the flash of upgraded guns' hits";
        EXPECT_EQ(handed_out(c.pool), 1u);
    }
}

// The level is shifted by one for the test name, since a minus sign is not allowed there: level -1
// becomes level_0 and level 5 becomes level_6.
INSTANTIATE_TEST_SUITE_P(Levels, GunPower,
                         ::testing::Values(PowerCase{0, pools::bullet, 5, 0, nullptr}, PowerCase{1, pools::bullet2, 10, 1, "laser1"},
                                           PowerCase{2, pools::bullet3, 10, 2, "laser2"}, PowerCase{3, pools::bullet4, 10, 3, "laser3"},
                                           PowerCase{4, pools::bullet5, 10, 4, "laser4"}, PowerCase{5, "", 0, 0, nullptr},
                                           PowerCase{-1, "", 0, 0, nullptr}),
                         [](const auto& info) { return "level_" + std::to_string(info.param.level + 1); });

// An anti-aircraft gun finds both enemies in TargetsGO but keeps just the plane in Targets. The
// plane is told apart by its object name, as both carry the same tag. At 15 its squared distance
// is 225, below 400, so the gun also fires.
TEST_F(Turret, AntiAircraftGunAimsOnlyAtPlanes) {
    GameObject& tower = bad("Tower", 5);
    GameObject& plane = bad(std::string(names::Plane3_S3), 15);
    GameObject& shot = bullet_template("bullet", 10);
    GameObject& flash = flash_template();
    AimGun& gun = turret("AA", tags::AimGunGood, {}, [&](AimGun& g) {
        g.friendly = true;
        g.isAA = true;
        g.closestDistance = 400;
        g.rateOfFire = 1;
        g.bulletAA = shot;
        g.muzzleFlash = flash;
        g.DeparturePoint = g.transform();
    });
    frames(7);
    EXPECT_EQ(gun.TargetsGO.size(), 2u);
    ASSERT_EQ(gun.Targets.size(), 1u);
    EXPECT_EQ(gun.selectedTarget.get(), &plane.transform()) << "not the nearer tower";
    EXPECT_EQ(pool_size(pools::bulletAA), 20u);
    EXPECT_EQ(pool_size(pools::impactFlash), 4u);
    EXPECT_EQ(handed_out(pools::bulletAA), 1u);
    (void)tower;
}

// Builds its own engine because the fixture's world already contains a pooler. The gun must report
// the lack of one as a single logged error that names the tag it looked for, and the tick must
// still complete.
TEST(TurretWithoutPool, IsANamedSceneError) {
    testing::register_all_types();
    Engine engine{[] {
        EngineOptions o;
        o.prefs_path = ":memory:";
        return o;
    }()};
    GameObject& go = engine.create_object("Gun");
    go.add_component<AudioSource>();
    go.add_component<AimGun>();
    engine.tick(0.02f);
    // Has to be an ASSERT: the next line reads the last log entry, which needs a log that is not
    // empty.
    ASSERT_EQ(engine.log().count(LogLevel::error), 1u);
    EXPECT_NE(engine.log().lines().back().text.find("BulletPoolerObject"), std::string::npos) << engine.log().lines().back().text;
}

}  // namespace
}  // namespace qx
