// The Battle scene driven as a child would: start, a steady speed, and every weapon at work.
#include <algorithm>
#include <functional>
#include <map>

#include "app/script.hpp"
#include "combat/aim_gun.hpp"
#include "combat/health.hpp"
#include "combat/plane.hpp"
#include "combat/tower_manager.hpp"
#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "test_world.hpp"
#include "trains/driver.hpp"

namespace qx {
namespace {

// Plays the Battle scene frame by frame for up to several minutes of game time and checks how the
// fighting turns out. Each test hands run() a callback that is called after every tick; it notes
// in local variables when things happen, and the checks follow once run() returns. Where an object
// is expected to be destroyed, the test holds a Ref, which turns empty, instead of a plain
// reference. This script presses play and sets a steady speed; the hardest battle passes an empty
// one, so its train stands still.
constexpr const char* drive = R"([
    {"at": 1, "click": "TrainComplete/BUTTONS/ButtonPlay"},
    {"at": 2, "slider": "TrainComplete/BUTTONS/Speed", "value": 6}])";

class BattleScenario : public ::testing::Test {
protected:
    // The difficulty goes into the preferences before the scene loads, so whatever reads it during
    // loading sees this value. The component types must be registered by then too.
    explicit BattleScenario(int difficulty = 0) {
        testing::register_all_types();
        engine.prefs().set_int(keys::difficultyLevelQuorlex, difficulty);
        EXPECT_TRUE(engine.load_scene_now("Battle"));
    }
    // Runs the script at 60 frames per second until done says so or the time is up; done sees
    // the game time. Returns the game time at the end.
    double run(const std::string& script, double most_seconds, const std::function<bool(double)>& done) {
        Script s;
        std::string error;
        EXPECT_TRUE(s.parse(script, "script", error)) << error;
        // 240 s allows at most 14400 frames. Script steps due at a frame run before its tick, and
        // done is asked after it, so done sees their effect.
        for (long f = 0; f < static_cast<long>(most_seconds * 60); ++f) {
            EXPECT_TRUE(s.run_due(engine, static_cast<double>(f) / 60, error)) << error;
            engine.tick(1.0f / 60);
            if (done(engine.time().time())) break;
        }
        // An error logged at any point in the run fails the test. The message shows just the last
        // log line, which need not be the error itself.
        EXPECT_EQ(engine.log().count(LogLevel::error), 0u) << (engine.log().lines().empty() ? "" : engine.log().lines().back().text);
        return engine.time().time();
    }
    Health& health(std::string_view path) { return *engine.find(path)->get_component<Health>(); }
    TowerManager& manager() { return *engine.find("TowerManager")->get_component<TowerManager>(); }

    Engine engine;
};

TEST_F(BattleScenario, ThePlayersGunsDestroyATowerAndItIsBuiltAgain) {
    // Each tower's keeper, to follow it through destruction and rebuilding.
    std::map<std::string, Ref<Health>> targets;
    // Keyed by site name, because the site outlives the tower standing on it.
    for (const char* site : {"Site1", "Site2", "Site3", "Site4"})
        targets[site] = health(std::string("Towers/") + site + "/Tower/TowerBody/WeaponsTarget");
    std::string fallen;
    double fallen_at = 0, rebuilt_at = 0, risen_at = 0;
    Ref<GameObject> rebuilt_target;
    run(drive, 240, [&](double t) {
        if (fallen.empty()) {
            for (auto& [site, h] : targets) {
                // The handle is tested first, since it reads as empty once its tower body is
                // destroyed.
                if (h && h->destructionTripped) {
                    fallen = site;
                    fallen_at = t;
                }
            }
            return false;
        }
        TowerManager& m = manager();
        if (!rebuilt_target) {
            for (std::size_t i = 0; i < m.tower.size(); ++i) {
                // A tower's parent is its site. The test relies on the fallen tower having left
                // the manager's list by now, so the first match is the new one.
                if (m.tower[i]->transform().parent()->game_object().name != fallen) continue;
                rebuilt_target = m.weaponsTarget[i];
                rebuilt_at = t;
            }
            return false;
        }
        for (std::size_t i = 0; i < m.weaponsTarget.size(); ++i) {
            // The entry is found again by its target on every frame instead of by a remembered
            // index, so the test does not depend on its place in the lists. Risen means both armed
            // in turretActive and with its target object active.
            if (m.weaponsTarget[i] == rebuilt_target && m.turretActive[i] && rebuilt_target->active_self()) {
                risen_at = t;
                return true;
            }
        }
        return false;
    });
    ASSERT_FALSE(fallen.empty()) << "no tower fell to the train's guns";
    EXPECT_TRUE(engine.log().contains("StartReset"));
    EXPECT_FALSE(targets[fallen]) << "the destroyed tower body is gone";
    ASSERT_TRUE(rebuilt_target) << "no tower was built again at " << fallen;
    EXPECT_NEAR(rebuilt_at - fallen_at, 3.5, 0.2) << "it sinks for 3.5 s, then the new one is built below the ground";
    EXPECT_GT(risen_at, rebuilt_at) << "and the manager raised it again, armed";
    // Three steps up from the target: TowerBody, Tower, then the site.
    EXPECT_EQ(rebuilt_target->transform().parent()->parent()->parent()->game_object().name, fallen);
    const TowerManager& m = manager();
    // The manager's lists are parallel, one index per tower, so removing and rebuilding must leave
    // them equally long.
    EXPECT_EQ(m.tower.size(), m.turretAnims.size());
    EXPECT_EQ(m.tower.size(), m.turretActive.size());
}

TEST_F(BattleScenario, ThePlaneIsShotDownCrashesAndComesBack) {
    Health& plane = health("EnemyPlane/Plane3_S3");
    const Plane& flight = *engine.find("EnemyPlane")->get_component<Plane>();
    double down_at = 0, crashed_at = 0, back_at = 0;
    run(drive, 240, [&](double t) {
        // Zero stands for "not yet", so the callback moves through shot down, crashed and back in
        // that order, at most one step per frame.
        if (!down_at) {
            if (plane.destructionTripped) down_at = t;
            return false;
        }
        if (!crashed_at) {
            if (engine.find("PlaneCrashed(Clone)")) crashed_at = t;
            return false;
        }
        if (!back_at && flight.enabled() && plane.game_object().active_self()) back_at = t;
        return back_at > 0;
    });
    ASSERT_GT(down_at, 20) << "the plane was not shot down";
    ASSERT_GT(crashed_at, down_at) << "the falling wreck did not reach the terrain";
    EXPECT_LT(crashed_at - down_at, 6);
    ASSERT_GT(back_at, 0) << "the plane did not come back";
    // The 30 s run from the moment the plane is shot down, not from the crash.
    EXPECT_NEAR(back_at - down_at, 30, 0.1);
    // The same Health component is used again, so its hit points and its tripped flag must both be
    // reset.
    EXPECT_EQ(plane.HealthValue, 20);
    EXPECT_FALSE(plane.destructionTripped);
    for (GameObject* go : engine.find_all_with_tag(tags::AimGunGood)) {
        const AimGun& gun = *go->get_component<AimGun>();
        if (gun.isAA) {
            EXPECT_EQ(gun.Targets.back().get(), &plane.transform()) << "the anti-aircraft gun has it again";
        }
    }
}

TEST_F(BattleScenario, AMissileSalvoDamagesATarget) {
    std::vector<Ref<Health>> enemies;
    for (GameObject* go : engine.find_all_with_tag(tags::WeaponsTargetBad)) enemies.emplace_back(go->get_component<Health>());
    std::map<const Health*, int> last;
    int heaviest = 0;
    double first_missile = 0;
    run(drive, 110, [&](double t) {
        if (!first_missile && engine.find("Missile(Clone)") && engine.find("Missile(Clone)")->active_self()) first_missile = t;
        for (GameObject* go : engine.find_all_with_tag(tags::WeaponsTargetBad)) {
            const Health* h = go->get_component<Health>();
            auto it = last.find(h);
            // Compares each target with its value one frame earlier, so hits landing in the same
            // frame add up: 14 + 1 gives 15. A target seen for the first time is just recorded,
            // and a rise in health gives a negative difference that max ignores.
            if (it != last.end()) heaviest = std::max(heaviest, it->second - h->HealthValue);
            last[h] = h->HealthValue;
        }
        // Never stops early: the full 110 s are needed to get past the salvo at about 102 s and
        // see it land.
        return false;
    });
    // The launcher is switched on a tenth of a second in; it arms 2 s later and fires 100 s after that.
    EXPECT_NEAR(first_missile, 102.1, 0.05) << "the first salvo";
    EXPECT_EQ(heaviest, 15) << "a missile hit takes 14 and the gun power's 1 at once; a bullet takes 1";
}

class HardestBattle : public BattleScenario {
protected:
    HardestBattle() : BattleScenario(4) {}
};

TEST_F(HardestBattle, StandingStillWithoutAForceFieldTheEnemysFireWins) {
    const Driver& train = *engine.find("TrainComplete/Train")->get_component<Driver>();
    // A Ref, because the locomotive's health is destroyed with it, while the Driver is still read
    // after the loss.
    Ref<Health> loco(&health("TrainComplete/Train/HeightAdjuster/Health/WeaponsTarget"));
    int lowest = loco->HealthValue;
    const double lost_at = run("[]", 900, [&](double) {
        // Sampled every frame while the locomotive exists, as its hit points cannot be read
        // afterwards.
        if (loco) lowest = std::min(lowest, loco->HealthValue);
        return engine.log().contains("Lost");
    });
    ASSERT_TRUE(engine.log().contains("Lost")) << "the locomotive kept " << lowest << " hit points";
    EXPECT_GT(lost_at, 20) << "the towers and the plane need their time";
    EXPECT_LE(lowest, 0);
    EXPECT_FALSE(loco) << "the locomotive fell apart";
    EXPECT_TRUE(train.FinishUpBool);
    EXPECT_FALSE(train.enabled());
    EXPECT_NE(engine.find("LocomotiveWreck(Clone)"), nullptr);
}

}  // namespace
}  // namespace qx
