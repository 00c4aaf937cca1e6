// Scene11's train runs through the canyon on its side along the wall and comes out upright on
// the rails, at every speed the controls give, forwards and then backwards.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "effects/instantiation1.hpp"
#include "platform/physics/components.hpp"
#include "test_world.hpp"
#include "trains/driver.hpp"

namespace qx::testing {
namespace {

constexpr const char* bodies[] = {"TrainComplete/Train", "TrainComplete/Wagon1", "TrainComplete/Wagon2",
                                  "TrainComplete/Wagon3"};
// The wall run as the level lays it: along +x on the south line (z -80), the wall face at z -76.
constexpr float wall_from = -24, wall_to = 4, line_z = -80, face_z = -76;

float roll_of(GameObject& go) {
    float r = go.transform().euler_angles().z;
    return r > 180 ? r - 360 : r;
}

struct Watch {
    int on_wall = 0;       // steps with the locomotive on the wall's straight
    int wrong = 0;         // of those, steps with a body there not on its side
    std::string first_fault;
};

class CanyonWall : public ::testing::TestWithParam<float> {
protected:
    CanyonWall() {
        register_all_types();
        EXPECT_TRUE(engine.load_scene_now("Scene11"));
        // No pickups: nothing wins the level or joins wagons while the train is watched.
        engine.find("TrainComplete/Instantiator")->get_component<instantiation1>()->Stars.clear();
        driver = engine.find("TrainComplete/Train")->get_component<Driver>();
        engine.tick(1.0f / 60);
        driver->GogoStart();
    }

    // Drives at speed until the locomotive is past x (forwards) or before it (backwards).
    void drive(float speed, float until_x, Watch& w) {
        driver->SpeedSlider(speed);
        GameObject& loco = *engine.find(bodies[0]);
        for (int f = 0; f < 60 * 200; ++f) {
            engine.tick(1.0f / 60);
            ASSERT_FALSE(driver->FinishUpBool) << "the level ended at " << loco.transform().position().x;
            for (const char* path : bodies) {
                GameObject& b = *engine.find(path);
                const glm::vec3 p = b.transform().position();
                if (p.x > wall_from + 3 && p.x < wall_to - 3 && p.z > line_z + 1) {
                    if (path == bodies[0]) ++w.on_wall;
                    // On the wall straight: on its side, wheels to the wall, on the wall's rail.
                    const bool ok = std::fabs(roll_of(b) + 90) < 1 && std::fabs(p.z - (face_z - 0.3f)) < 0.1f;
                    if (!ok && w.wrong++ == 0)
                        w.first_fault = std::string(path) + " at x " + std::to_string(p.x) + ": roll " +
                                        std::to_string(roll_of(b)) + ", z " + std::to_string(p.z);
                }
            }
            const float x = loco.transform().position().x;
            if (loco.transform().position().z < line_z + 1 && (speed > 0 ? x > until_x : x < until_x)) return;
        }
        FAIL() << "the train did not get to x " << until_x;
    }

    // After the canyon every body stands upright on the floor, those on the south straight on its line.
    void expect_upright_on_the_line(const char* when) {
        for (const char* path : bodies) {
            GameObject& b = *engine.find(path);
            const glm::vec3 p = b.transform().position();
            EXPECT_NEAR(roll_of(b), 0, 2.0f) << path << " " << when;
            EXPECT_NEAR(p.y, 0.3f, 0.05f) << path << " " << when;
            if (std::fabs(p.x) < 70) {
                EXPECT_NEAR(p.z, line_z, 0.05f) << path << " " << when;
            }
            EXPECT_FALSE(b.get_component<Rigidbody>()->is_kinematic) << path << " " << when;
        }
    }

    Engine engine;
    Driver* driver = nullptr;
};

TEST_P(CanyonWall, GoesThroughOnItsSideAndComesOutUpright) {
    const float speed = GetParam();
    Watch forwards;
    drive(speed, 68, forwards);  // the last wagon past the twist down
    EXPECT_GT(forwards.on_wall, 0);
    EXPECT_EQ(forwards.wrong, 0) << forwards.first_fault;
    expect_upright_on_the_line("after the canyon forwards");
    Watch backwards;
    drive(-speed, -62, backwards);
    EXPECT_GT(backwards.on_wall, 0);
    EXPECT_EQ(backwards.wrong, 0) << backwards.first_fault;
    expect_upright_on_the_line("after the canyon backwards");
}

// From just above the controls' dead band to full speed.
INSTANTIATE_TEST_SUITE_P(Speeds, CanyonWall, ::testing::Values(2.5f, 6.0f, 9.0f, 10.0f));

}  // namespace
}  // namespace qx::testing
