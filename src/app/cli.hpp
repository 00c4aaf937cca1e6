#pragma once
// The command line: play, sim and shot.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qx {

struct SimOptions {
    std::string scene;
    std::optional<double> seconds;
    std::optional<long> frames;
    double fps = 60;
    std::uint64_t seed = 1;
    std::string prefs;  // empty: the user's store
    std::string lang;
    std::string assets;  // empty: the game's own assets
    int screen_w = 1280, screen_h = 720;
    std::string script;
    std::string dump;
    bool bot = false;  // the level bot drives, after the script's steps of each frame
};

struct ShotOptions {
    SimOptions run;   // the run before the picture; its screen size is the picture's
    std::string out;  // a .png file
};

// Runs a scene headless at a fixed frame rate. Returns the process exit code: 0, or 1 when the
// scene, the script or the dump fails (the message is written to err).
int run_sim(const SimOptions& options, std::ostream& out, std::ostream& err);

// Runs like sim, then draws one frame offscreen and writes it as a PNG. 0, or 1 when the run
// or the picture fails.
int run_shot(const ShotOptions& options, std::ostream& out, std::ostream& err);

// Parses "WxH" ("1280x720"); false for anything else.
bool parse_screen_size(const std::string& text, int& w, int& h);

struct BotOptions;

// Checks the given scenes (none: the whole scene list), writing each problem to err. 0 when
// there is none, 1 otherwise.
int run_check(const std::vector<std::string>& scenes, const std::string& assets, std::ostream& out, std::ostream& err);

// Lets the level bot play; the result goes to out as one line of JSON (and to result_file when
// given). 0 when the level ran, whatever its outcome; 1 when it could not load.
int run_bot(const BotOptions& options, const std::string& result_file, std::ostream& out, std::ostream& err);

int run_cli(int argc, char** argv);

}  // namespace qx
