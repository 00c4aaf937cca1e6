// Scene15's train keeps to its track over the hills and the bridges at every speed, both ways,
// and a train run off the open end of its spur falls and loses the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/instantiation1.hpp"
#include "platform/physics/components.hpp"
#include "test_world.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/driver.hpp"

namespace qx::testing {
namespace {

constexpr const char* train_bodies[] = {"TrainComplete/Train", "TrainComplete/Wagon1", "TrainComplete/Wagon2",
                                        "TrainComplete/Wagon3"};

class HighHills : public ::testing::Test {
protected:
    HighHills() {
        register_all_types();
        EXPECT_TRUE(engine.load_scene_now("Scene15"));
        // No pickups: nothing wins the level or joins wagons while the train is watched.
        engine.find("TrainComplete/Instantiator")->get_component<instantiation1>()->Stars.clear();
        driver = engine.find("TrainComplete/Train")->get_component<Driver>();
        engine.tick(1.0f / 60);
        driver->GogoStart();
    }
    glm::vec3 at(const char* path) { return engine.find(path)->transform().position(); }

    Engine engine;
    Driver* driver = nullptr;
};

TEST_F(HighHills, TheTrainKeepsToItsLoopOverHillsAndBridgesBothWays) {
    // The switch on the north side set along the loop, not into its spurs.
    engine.find("Tracks/HighSwitch")->get_component<AnimatedSwitch3way>()->RedSwitcher();
    for (float speed : {2.5f, 10.0f, -10.0f, -2.5f}) {
        driver->SpeedSlider(speed);
        // The loop is about 780 m: once round and a little more.
        const int frames = static_cast<int>(60 * 820 / std::fabs(speed));
        float highest = -1e9f, lowest = 1e9f;
        for (int f = 0; f < frames; ++f) {
            engine.tick(1.0f / 60);
            ASSERT_FALSE(driver->FinishUpBool) << "speed " << speed << ": the level ended at " << at(train_bodies[0]).x
                                               << ", " << at(train_bodies[0]).z;
            for (const char* path : train_bodies) {
                const glm::vec3 p = at(path);
                // On the table and on the loop's track: within its rounded square, over no lower
                // than the gorge's bridges and no higher than the south hill's top.
                ASSERT_LT(std::fabs(p.x), 107.0f) << path << " at speed " << speed;
                ASSERT_LT(std::fabs(p.z), 107.0f) << path << " at speed " << speed;
                highest = std::max(highest, p.y);
                lowest = std::min(lowest, p.y);
            }
        }
        EXPECT_NEAR(lowest, 0.3f, 0.05f) << "speed " << speed;
        EXPECT_NEAR(highest, 5.3f, 0.1f) << "speed " << speed << ": over the south hill";
        for (const char* path : train_bodies) EXPECT_FALSE(engine.find(path)->get_component<Rigidbody>()->is_kinematic) << path;
    }
}

TEST_F(HighHills, RunningOffTheSpursOpenEndLoses) {
    // The train set on the spur beyond the switch, heading for its open end at x -48.7.
    const glm::quat west = glm::angleAxis(glm::radians(-90.0f), glm::vec3(0, 1, 0));
    float x = -40;
    for (const char* path : train_bodies) {
        engine.find(path)->get_component<Rigidbody>()->set_position_and_rotation({x, 0.3f, 114.0424f}, west);
        x += 6.0f;
    }
    driver->SpeedSlider(5);
    for (int f = 0; f < 60 * 15 && !driver->FinishUpBool; ++f) engine.tick(1.0f / 60);
    EXPECT_TRUE(driver->FinishUpBool) << "the locomotive is at " << at(train_bodies[0]).x << ", " << at(train_bodies[0]).y;
    EXPECT_LT(at(train_bodies[0]).x, -48.0f);
    EXPECT_LT(at(train_bodies[0]).y, 0.0f) << "it fell";
}

}  // namespace
}  // namespace qx::testing
