#pragma once
// The Sandbox at 60 frames a second as a child plays it: the start button, the speed control
// at 8, and the switch button twice (over and back before the train reaches the siding's
// switch, so it keeps to the loop), all tapped through the UI. Its stars are taken away, as
// the level is won by them within seconds; the enemy train reaches the loop at about 115 s and
// the game is lost: measure between the warm-up and steady_end.
#include <string>

#include "app/script.hpp"
#include "app/game_types.hpp"
#include "effects/instantiation1.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"

namespace qx::testing {

struct SandboxDrive {
    static constexpr const char* taps = R"([
        {"at": 1.0, "click": "TrainComplete/BUTTONS/ButtonPlay"},
        {"at": 2.0, "slider": "TrainComplete/BUTTONS/Speed", "value": 8},
        {"at": 20.0, "click": "TrainComplete/BUTTONS/ButtonRight"},
        {"at": 24.0, "click": "TrainComplete/BUTTONS/ButtonLeft"}])";
    static constexpr long warm_up_frames = 30 * 60;  // past the last tap
    static constexpr long steady_end = 100 * 60;

    Engine engine;
    Script script;
    long frames = 0;
    std::string error;  // the first script step that failed, or a scene that did not load

    SandboxDrive() : engine((register_game_types(), EngineOptions{})) {
        engine.system<Input>().inject_resize(1280, 720);
        if (!engine.load_scene_now("Sandbox", &error)) return;
        engine.find("TrainComplete/Instantiator")->get_component<instantiation1>()->Stars.clear();
        script.parse(taps, "taps", error);
    }
    void frame() {
        if (!script.run_due(engine, static_cast<double>(frames) / 60, error)) return;
        engine.tick(1.0f / 60);
        ++frames;
    }
    // Still in the Sandbox with the clock running: a lost or finished game does far less.
    bool playing() const { return error.empty() && engine.scene_name() == "Sandbox" && engine.time().scale() > 0; }
    void warm_up() {
        while (frames < warm_up_frames && error.empty()) frame();
    }
};

}  // namespace qx::testing
