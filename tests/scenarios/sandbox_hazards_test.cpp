// The Sandbox's hazards and its end, driven through the level's controls as a child taps them:
// running into the enemy train, off the open end of the siding, against a buffer stop, up to
// a skull guard whose switch an enemy train holds, and a full star row's finale.
#include "foundation/literals.hpp"
#include "level/scorer.hpp"
#include "platform/prefs.hpp"
#include "sandbox_scenario.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {
namespace {

class SandboxHazards : public testing::SandboxScenario {
protected:
    SandboxHazards() { without_pickups(); }
    bool shown(std::string_view path) { return engine.find(path)->active_self(); }
    bool nothing_won() {
        for (const PrefEntry& e : engine.prefs().entries()) {
            if (e.key.starts_with("QuorlexWin") || e.key.starts_with("QuorlexScene")) return false;
        }
        return true;
    }
    DriverDeathTrain& enemy() { return *engine.find("EnemyTrain/EnemyLoco")->get_component<DriverDeathTrain>(); }
};

TEST_F(SandboxHazards, DrivingIntoTheEnemyTrainLosesTheLevel) {
    // The first tap starts; the second, once the train is past the switches, sends the enemy
    // train onto the player's loop. The train waits on the far straight, lets the enemy pass
    // in front and runs into its last wagon.
    run(R"([{"at": 1, "click": "TrainComplete/BUTTONS/ButtonPlay"},
            {"at": 2, "slider": "TrainComplete/BUTTONS/Speed", "value": 8},
            {"at": 7.5, "click": "TrainComplete/BUTTONS/ButtonRight"},
            {"at": 17.4, "slider": "TrainComplete/BUTTONS/Speed", "value": 0},
            {"at": 29, "slider": "TrainComplete/BUTTONS/Speed", "value": 10}])",
        38);
    EXPECT_TRUE(engine.log().contains("Lost"));
    EXPECT_TRUE(enemy().cutGUI) << "the enemy train halts";
    EXPECT_EQ(engine.find("EnemyTrain/EnemyWagon2")->get_component<Rigidbody>(), nullptr) << "the crash took the last wagon's body";
    EXPECT_TRUE(shown("TrainComplete/LoseScreen"));
    EXPECT_FALSE(shown("TrainComplete/WinScreen"));
    EXPECT_TRUE(nothing_won());
    EXPECT_LT(engine.time().scale(), 0.5f);
}

TEST_F(SandboxHazards, RunningOffTheOpenEndLosesTheLevelAndTheFalloutTakesTheTrain) {
    Ref<GameObject> wagon(engine.find("TrainComplete/Wagon3"));
    float lowest = 0;
    run(R"([{"at": 1, "click": "TrainComplete/BUTTONS/ButtonPlay"},
            {"at": 1.5, "click": "TrainComplete/BUTTONS/ButtonRight"},
            {"at": 2, "slider": "TrainComplete/BUTTONS/Speed", "value": 10}])",
        22, [&](double) { lowest = std::min(lowest, driver->transform().position().y); });
    EXPECT_LT(lowest, -10) << "it fell off the edge of the table";
    EXPECT_TRUE(engine.log().contains("Lost"));
    EXPECT_FALSE(wagon) << "the wagons are gone";
    for (const auto& b : driver->TrailersPositive) EXPECT_FALSE(b) << "no body of the train is left";
    EXPECT_TRUE(shown("TrainComplete/LoseScreen"));
    EXPECT_TRUE(nothing_won());
}

TEST_F(SandboxHazards, ABufferStopHaltsTheTrainWhichThenBacksOut) {
    // Two taps: the siding switch stays on the main line under the train's last wagon, the spur
    // switch turns to the right-hand spur before the train reaches it.
    float furthest = -1e9f, stopped = 1;
    glm::vec3 at_buffer(0);
    run(R"([{"at": 1, "click": "TrainComplete/BUTTONS/ButtonPlay"},
            {"at": 2, "slider": "TrainComplete/BUTTONS/Speed", "value": 8},
            {"at": 4.3, "click": "TrainComplete/BUTTONS/ButtonRight"},
            {"at": 9, "slider": "TrainComplete/BUTTONS/Speed", "value": 10},
            {"at": 10, "slider": "TrainComplete/BUTTONS/Speed", "value": -6}])",
        13, [&](double t) {
            furthest = std::max(furthest, driver->transform().position().z);
            if (t > 8.9 && t < 9.1) {
                stopped = driver->trainspeed;
                at_buffer = driver->transform().position();
            }
        });
    EXPECT_EQ(stopped, 0) << "halted at the buffer; the speed control could not push on";
    EXPECT_GT(at_buffer.x, 1.5f) << "it was on the right-hand spur";
    EXPECT_LT(furthest, 29.5f - 2.5f) << "short of the buffer's beam";
    EXPECT_LT(driver->transform().position().z, furthest - 8) << "and backed out";
    EXPECT_FALSE(engine.log().contains("Lost"));
    for (const auto& b : driver->TrailersPositive) EXPECT_GT(b->position().y, 0.25f) << "every body on the rails";
}

TEST_F(SandboxHazards, TheSkullGuardHoldsTheTrainTwoSecondsWhileTheEnemyIsOnTheSwitch) {
    // The train waits on the top curve while the enemy train comes round onto the player's loop
    // and into the left-hand spur; then it backs down towards the spur switch and its guard.
    auto& spur = *engine.find("Tracks/SpurSwitch")->get_component<AnimatedSwitch3way>();
    double held_from = -1, held_to = -1;
    bool enemy_on_switch = false;
    run(R"([{"at": 1, "click": "TrainComplete/BUTTONS/ButtonPlay"},
            {"at": 2, "slider": "TrainComplete/BUTTONS/Speed", "value": 8},
            {"at": 10, "slider": "TrainComplete/BUTTONS/Speed", "value": 0},
            {"at": 12, "click": "TrainComplete/BUTTONS/ButtonRight"},
            {"at": 35, "click": "TrainComplete/BUTTONS/ButtonLeft"},
            {"at": 48.6, "click": "TrainComplete/BUTTONS/ButtonRight"},
            {"at": 50.5, "slider": "TrainComplete/BUTTONS/Speed", "value": -4}])",
        55, [&](double t) {
            if (t < 50.5) return;
            if (held_from < 0 && !driver->operate) {
                held_from = t;
                enemy_on_switch = spur.isOccupiedByEnemy;
            }
            if (held_from >= 0 && held_to < 0 && driver->operate) held_to = t;
        });
    ASSERT_GT(held_from, 0) << "the guard held the train";
    EXPECT_TRUE(enemy_on_switch);
    EXPECT_NEAR(held_to - held_from, 2, 0.05);
    EXPECT_EQ(driver->trainspeed, 0) << "it waits for the speed control to move";
    EXPECT_LT(enemy().trainspeed, 0) << "the enemy train turned back at the spur's buffer stop";
    EXPECT_FALSE(engine.log().contains("Lost"));
}

}  // namespace
}  // namespace qx
