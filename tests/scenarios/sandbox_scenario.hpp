#pragma once
// The Sandbox loaded in the test's own engine and driven by an input script, frame by frame at
// 60 frames per second, as `quorlex sim` runs it.
#include <functional>
#include <string>

#include "app/script.hpp"
#include "effects/instantiation1.hpp"
#include "test_world.hpp"
#include "trains/driver.hpp"

namespace qx::testing {

class SandboxScenario : public ::testing::Test {
protected:
    SandboxScenario() {
        testing::register_all_types();
        EXPECT_TRUE(engine.load_scene_now("Sandbox"));
        driver = engine.find("TrainComplete/Train")->get_component<Driver>();
    }
    // For tests that watch the train and its hazards alone: no pickup joins wagons to the train
    // or wins the level by stars.
    void without_pickups() { engine.find("TrainComplete/Instantiator")->get_component<instantiation1>()->Stars.clear(); }
    // Runs the script for the given seconds at 60 frames per second; each_frame sees the time.
    void run(const std::string& script, double seconds, const std::function<void(double)>& each_frame = {}) {
        Script s;
        std::string error;
        ASSERT_TRUE(s.parse(script, "script", error)) << error;
        for (long f = 0; f < static_cast<long>(seconds * 60); ++f) {
            double t = static_cast<double>(f) / 60;
            ASSERT_TRUE(s.run_due(engine, t, error)) << error;
            engine.tick(1.0f / 60);
            if (each_frame) each_frame(t);
        }
        EXPECT_EQ(engine.log().count(LogLevel::error), 0u) << (engine.log().lines().empty() ? "" : engine.log().lines().back().text);
    }
    glm::vec3 at(std::string_view path) { return engine.find(path)->transform().position(); }

    static constexpr const char* start_at_8 = R"([
        {"at": 1, "call": "TrainComplete/Train:Driver.GogoStart"},
        {"at": 1, "call": "TrainComplete/BUTTONS:SwitchSender1.Switcher"},
        {"at": 2, "call": "TrainComplete/Train:Driver.SpeedSlider", "args": [8]}])";

    Engine engine;
    Driver* driver = nullptr;
};

}  // namespace qx::testing
