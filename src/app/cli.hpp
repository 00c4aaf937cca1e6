#pragma once
// The command line: play, sim and shot.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qx {

// The longest headless run: 1000000 s (over eleven days of game time) and 10^9 frames, so a run
// always ends.
inline constexpr double max_run_seconds = 1e6;
inline constexpr long max_run_frames = 1'000'000'000;
inline constexpr double max_fps = 1000;

struct SimOptions {
    std::string scene;
    std::string assets;  // empty: the game's own
    std::optional<double> seconds;
    std::optional<long> frames;
    double fps = 60;
    std::uint64_t seed = 1;
    std::string prefs;  // empty: the user's store
    std::string lang;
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

// Parses "WxH" ("1280x720") with sides from 1 to 16384 in plain digits; false for anything else.
bool parse_screen_size(const std::string& text, int& w, int& h);

// A decimal number that is the whole text ("60", "0.5", "1e3"): no spaces, signs of plus,
// hexadecimal, nan or infinities, nothing too large for a double.
std::optional<double> parse_decimal(std::string_view text);
// A whole number written in decimal digits only, at most max.
std::optional<std::uint64_t> parse_whole(std::string_view text, std::uint64_t max);

// Why a file could not be written there, checked before a long run rather than after it; empty
// when it can be (an existing file that may be written, or a new name in a writable folder).
std::string cannot_write(const std::string& path);

struct BotOptions;

// Checks the given scenes (none: the whole scene list), writing each problem to err. 0 when
// there is none, 1 otherwise.
int run_check(const std::vector<std::string>& scenes, const std::string& assets, std::ostream& out, std::ostream& err);

// Lets the level bot play; the result goes to out as one line of JSON (and to result_file when
// given). 0 when the level ran, whatever its outcome; 1 when it could not load.
int run_bot(const BotOptions& options, const std::string& result_file, std::ostream& out, std::ostream& err);

int run_cli(int argc, char** argv);

}  // namespace qx
