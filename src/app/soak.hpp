#pragma once
// The monkey soak: every scene of the scene list played by random taps, drags, slider moves,
// button presses and named keys for a stretch of game time, with the engine's invariants checked
// after every frame. `quorlex soak` runs it long; the tests run it short.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace qx {

class Engine;

struct SoakOptions {
    std::vector<std::string> scenes;  // empty: every scene of the list that has a file
    std::string assets;               // empty: the game's own
    double seconds = 60;              // of game time per scene
    double fps = 60;
    std::uint64_t seed = 1;
    double fallout_margin = 50;       // below the lowest collider at the start: lost for good
};

struct SoakScene {
    std::string scene;
    long frames = 0;
    double game_seconds = 0;  // less than frames / fps while the game stood still
    int starts = 0;           // the game is started again after a quit or a long standstill
    long actions = 0;
    std::string fault;  // empty: none; else what broke, when and where
};

// What is wrong with the running game, or nothing: an error on the log (an absent reference
// dereferenced, a hook that threw), a body or object placed at no finite number, an active
// object with a body below the fallout depth. since_error is the log's error count before.
std::string soak_invariants(const Engine& engine, std::size_t since_error, float fallout_depth);

// Soaks each scene in turn, writing one line per scene to out. 0 when no scene showed a fault;
// 1 when one did or a scene could not load (the message is written to err).
int run_soak(const SoakOptions& options, std::vector<SoakScene>& results, std::ostream& out, std::ostream& err);

}  // namespace qx
