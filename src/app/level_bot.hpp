#pragma once
// The level bot: plays a level through the controls a child has (the start button, the speed
// control, the switch button, the force-field and robot buttons) and decides from what the
// running scene shows: where the pickups lie, which route the switches set, where the enemies
// and open track ends are. It knows no level; every choice comes from the scene.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace qx {

class Engine;

struct BotOptions {
    std::string scene;
    int difficulty = 0;       // 0 to 4, stored before the level loads
    int gun_power = 0;        // the workshop's gun upgrade, 0 to 4, stored likewise
    std::uint64_t seed = 1;
    double limit = 900;       // seconds of game time before the run counts as not won
    double fps = 30;
    std::string assets_dir;   // empty: the game's
    std::ostream* trace = nullptr;  // each decision that changes something, one line each
    std::string dump;               // a file for the state at the end, as sim --dump writes it
};

struct BotResult {
    std::string scene;
    int difficulty = 0;
    std::uint64_t seed = 0;
    std::string outcome;  // "won", "lost", "timeout" or "error"
    std::string how;      // won: "stars" or "enemies"; lost: "crash", "fall", "shot" or "ground"
    double time = 0;      // game seconds at the end
    int stars = 0;
    int coins = 0;
    long frames = 0;
    std::vector<std::string> errors;  // the level's error log lines, or why it could not run
};

nlohmann::json to_json(const BotResult& result);

// Plays the level until it is won or lost, or the limit passes.
BotResult play_level(const BotOptions& options);

// The bot's decisions on a running engine, one call per frame before the engine's tick.
class LevelBot {
public:
    explicit LevelBot(Engine& engine, std::ostream* trace = nullptr);
    ~LevelBot();
    LevelBot(const LevelBot&) = delete;
    LevelBot& operator=(const LevelBot&) = delete;

    void step();
    // Taps the bot could not make, each naming the control and why.
    const std::vector<std::string>& problems() const { return problems_; }

    struct State;  // what it has seen of the scene and what it is doing

private:
    // Sends the robot out and home again on a robot level; true while it is out.
    bool robot(double now);
    void click(const std::string& path);
    void slide(const std::string& path, float value);
    void problem(std::string text);

    Engine& engine_;
    std::ostream* trace_;
    std::unique_ptr<State> state_;
    std::vector<std::string> problems_;
};

}  // namespace qx
