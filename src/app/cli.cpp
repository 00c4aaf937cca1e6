/*
 * Turns the command line into one run of the program and its exit code. run_cli lets CLI11 fill
 * the option structs, keeps many numbers and sizes as text for ArgumentCheck to judge, and then
 * calls the run function of the chosen command. Refused arguments give 2, while the run functions
 * defined here give 0 or 1. sim and shot both go through run_headless, which hands back the engine
 * with its scene still loaded, so that the dump or the picture shows the state the last frame
 * left.
 */
#include "app/cli.hpp"

#include <CLI/CLI.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <limits>
#include <memory>
#include <sstream>

#include "app/content_check.hpp"
#include "app/level_bot.hpp"
#include "app/play.hpp"
#include "app/script.hpp"
#include "app/shot.hpp"
#include "app/soak.hpp"
#include "menus/quality.hpp"
#include "app/game_types.hpp"
#include "platform/dump.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs.hpp"

namespace qx {

namespace {

// Owns the engine, so the caller can still read the scene after the run. The engine is null when
// the script could not be loaded, so test loaded or code before touching it.
struct HeadlessRun {
    std::unique_ptr<Engine> engine;
    bool loaded = false;  // the scene loaded and ran, perhaps not to the end
    long frames = 0;
    int code = 0;
};

// Makes the engine, loads the scene for the screen and runs it with the script. code is 0, or 1
// with the message written to err under the command's name.
HeadlessRun run_headless(const SimOptions& o, const std::string& command, std::ostream& err) {
    HeadlessRun run;
    Script script;
    std::string error;
    if (!o.script.empty() && !script.load(o.script, error)) {
        err << "quorlex " << command << ": " << error << "\n";
        run.code = 1;
        return run;
    }
    register_game_types();
    EngineOptions eo;
    eo.assets_dir = o.assets;
    eo.prefs_path = o.prefs.empty() ? Prefs::default_path() : o.prefs;
    eo.seed = o.seed;
    eo.language = o.lang;
    eo.echo_log = true;
    run.engine = std::make_unique<Engine>(eo);
    Engine& engine = *run.engine;
    apply_stored_quality(engine);
    engine.system<Input>().inject_resize(o.screen_w, o.screen_h);
    if (!engine.load_scene_now(o.scene, &error)) {
        err << "quorlex " << command << ": " << error << "\n";
        run.code = 1;
        return run;
    }
    run.loaded = true;
    std::unique_ptr<LevelBot> bot = o.bot ? std::make_unique<LevelBot>(engine) : nullptr;
    // Frame n stands at n * dt, worked out afresh from the frame number so that rounding errors do
    // not add up: at 60 fps frame 90 is at 1.5 s. Without a frame count, seconds must be set,
    // which run_cli sees to. 0.5 s at 60 fps makes 30 frames, while 0.001 s rounds to 0 and is
    // raised to 1.
    const double dt = 1.0 / o.fps;
    // A run of seconds lasts at least one frame; only a picture may be of the first state.
    const long total = o.frames ? *o.frames
                                : std::max(std::lround(*o.seconds * o.fps), *o.seconds > 0 ? 1L : 0L);
    // A quit asked for during the run ends the loop early but is no failure: code stays 0 and
    // frames tells how many ran.
    for (; run.frames < total && !engine.app().quit_requested(); ++run.frames) {
        // The script's steps come first, then the bot, then the tick. A failing step leaves loaded
        // true, which lets run_sim still report on the part that ran.
        if (!script.run_due(engine, static_cast<double>(run.frames) * dt, error)) {
            err << "quorlex " << command << ": " << error << "\n";
            run.code = 1;
            break;
        }
        if (bot) bot->step();
        engine.tick(static_cast<float>(dt));
    }
    return run;
}

// Leaves the line open, because run_shot goes on with the name of the picture. run.engine must not
// be null.
void summary(std::ostream& out, const std::string& command, const HeadlessRun& run) {
    const Engine& engine = *run.engine;
    out << command << ": " << engine.scene_name() << ", " << run.frames << " frames, " << engine.time().time()
        << " s of game time, " << engine.log().count(LogLevel::error) << " errors";
}

bool ends_with_png(const std::string& path) {
    // Without this test, size() - 4 would wrap round for a shorter path and substr would throw.
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    // tolower is undefined for negative values, which a plain char may hold in a non-ASCII name,
    // hence the unsigned char.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".png";
}

}  // namespace

// Splits at the first x and lets parse_whole judge both halves, so "1280x720x2" fails on its
// second half "720x2" and "1280x" on an empty one. Each side must lie from 1 to 16384. w and h are
// written only on success, so a caller's defaults survive a bad text.
bool parse_screen_size(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    const auto pw = parse_whole(std::string_view(text).substr(0, x), 16384);
    const auto ph = parse_whole(std::string_view(text).substr(x + 1), 16384);
    if (!pw || !ph || *pw == 0 || *ph == 0) return false;
    w = static_cast<int>(*pw);
    h = static_cast<int>(*ph);
    return true;
}

// Accepts a text only if from_chars uses it up: "1.5s" stops at the s, and an empty text, a
// leading space or a plus sign is an error. from_chars also reads "inf" and "nan", so isfinite
// turns those away.
std::optional<double> parse_decimal(std::string_view text) {
    double v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || stop != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

// from_chars takes no minus sign for an unsigned type, so "-1" is an error and not a huge value,
// and a number beyond 64 bits comes back as out of range. max itself is accepted.
std::optional<std::uint64_t> parse_whole(std::string_view text, std::uint64_t max) {
    std::uint64_t v = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || stop != end || v > max) return std::nullopt;
    return v;
}

// Predicts whether path can be written without opening it, so an existing file is not emptied by
// the question. The result is the reason why not, or an empty string when none was found. It is
// only a forecast, since the disk may change during a run, and the callers still test the write
// itself.
std::string cannot_write(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (fs::is_directory(status)) return "it is a folder";
    if (fs::exists(status)) return access(path.c_str(), W_OK) == 0 ? "" : std::strerror(errno);
    // For a file that does not exist yet the folder decides. A bare name such as "out.json" has an
    // empty parent path and means the current folder.
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) return "there is no folder " + folder.string();
    return access(folder.c_str(), W_OK | X_OK) == 0 ? "" : "the folder " + folder.string() + ": " + std::strerror(errno);
}

int run_sim(const SimOptions& o, std::ostream& out, std::ostream& err) {
    if (!o.dump.empty()) {
        // Asked before the run, so that a long simulation is not spent on a dump that has nowhere
        // to go.
        if (const std::string why = cannot_write(o.dump); !why.empty()) {
            err << "quorlex sim: --dump: cannot write " << o.dump << " (" << why << ")\n";
            return 1;
        }
    }
    HeadlessRun run = run_headless(o, "sim", err);
    // Nothing below works without a loaded scene, and the engine can even be null here. A script
    // that failed midway does get past this line: its dump and summary are written, and run.code
    // still returns 1.
    if (!run.loaded) return run.code;
    if (!o.dump.empty()) {
        std::ofstream f(o.dump);
        f << dump_text(make_dump(*run.engine)) << "\n";
        if (!f) {
            err << "quorlex sim: --dump: cannot write " << o.dump << "\n";
            return 1;
        }
    }
    summary(out, "sim", run);
    out << "\n";
    return run.code;
}

int run_shot(const ShotOptions& o, std::ostream& out, std::ostream& err) {
    if (const std::string why = cannot_write(o.out); !why.empty()) {
        err << "quorlex shot: --out: cannot write PNG " << o.out << " (" << why << ")\n";
        return 1;
    }
    HeadlessRun run = run_headless(o.run, "shot", err);
    // Stricter than run_sim: a script step that failed during the run also ends here, so no
    // picture is written.
    if (run.code != 0) return run.code;
    std::string error;
    if (!write_scene_shot(*run.engine, {o.run.screen_w, o.run.screen_h}, o.out, error)) {
        err << "quorlex shot: " << error << "\n";
        return 1;
    }
    summary(out, "shot", run);
    out << "; wrote " << o.out << " (" << o.run.screen_w << "x" << o.run.screen_h << ")\n";
    return 0;
}

namespace {

// What the command line gives as text, checked once it is parsed so every message names the
// option and the value in the same way.
struct RunArguments {
    std::string fps, seed, seconds, frames, screen;
};

// Checks the texts of one parsed command's options. Make the checks in the order the messages
// should take, then ask ok(): only the first failure is printed. A check does nothing for an
// option that was not given, and a number or size that fails leaves its target as it was, so
// defaults stay in force.
class ArgumentCheck {
public:
    ArgumentCheck(const char* command, CLI::App* cmd) : command_(command), cmd_(cmd) {}

    bool ok() const { return ok_; }
    bool given(const char* option) const {
        // A command may lack the option altogether: check_run asks about --frames for shot, which
        // does not define it. The lookup then gives null, which counts as not given, where
        // get_option would throw.
        const CLI::Option* o = cmd_->get_option_no_throw(option);
        return o && o->count() > 0;
    }

    void fail(const char* option, const std::string& expected, const std::string& text) {
        if (!ok_) return;  // the first problem is the one to mend
        std::cerr << "quorlex " << command_ << ": " << option << ": expected " << expected << ", got \"" << text << "\"\n";
        ok_ = false;
    }
    // An option that names something may not be given empty: an empty name would quietly mean
    // the default, such as the player's own store.
    void not_empty(const char* option, const std::string& text, const char* expected) {
        if (given(option) && text.empty()) fail(option, expected, text);
    }
    void number(const char* option, const std::string& text, double lo, bool lo_included, double hi, const char* unit,
                double& out) {
        if (!given(option)) return;
        const auto v = parse_decimal(text);
        if (v && (lo_included ? *v >= lo : *v > lo) && *v <= hi) {
            out = *v;
            return;
        }
        // std::fixed takes effect after lo is written, so it shapes only hi; in the default format
        // a limit of a million would be printed as 1e+06.
        std::ostringstream range;
        range << "a number of " << unit << (lo_included ? " from " : " above ") << lo
              << (lo_included ? " to " : " and at most ") << std::fixed << std::setprecision(0) << hi;
        fail(option, range.str(), text);
    }
    // unit is joined straight on to "a whole number", so it brings its own leading space, as " of
    // frames" does, or is empty. parse_whole already holds the value to hi, which leaves only lo
    // to test. hi must fit T, since the cast does not check.
    template <class T>
    void whole(const char* option, const std::string& text, std::uint64_t lo, std::uint64_t hi, const char* unit,
               T& out) {
        if (!given(option)) return;
        const auto v = parse_whole(text, hi);
        if (v && *v >= lo) {
            out = static_cast<T>(*v);
            return;
        }
        fail(option, std::string("a whole number") + unit + " from " + std::to_string(lo) + " to " + std::to_string(hi),
             text);
    }
    void screen(const char* option, const std::string& text, int& w, int& h) {
        if (given(option) && !parse_screen_size(text, w, h)) fail(option, "WxH such as 1280x720", text);
    }
    void assets(const std::string& dir) {
        if (!given("--assets")) return;
        std::error_code ec;
        // The error_code overloads answer false for a folder that cannot be examined and do not
        // throw.
        if (dir.empty() || !std::filesystem::is_directory(dir, ec)) {
            fail("--assets", "a folder of the game's assets", dir);
        } else if (!std::filesystem::exists(std::filesystem::path(dir) / "scene_list.json", ec)) {
            fail("--assets", "a folder of the game's assets, with a scene_list.json", dir);
        }
    }

private:
    const char* command_;
    CLI::App* cmd_;
    bool ok_ = true;
};

// The checks that sim and shot share; seconds may be 0 only for a picture of the first frame.
bool check_run(ArgumentCheck& check, const RunArguments& a, SimOptions& o, bool zero_seconds) {
    check.not_empty("--assets", o.assets, "a folder of the game's assets");
    check.assets(o.assets);
    check.not_empty("--prefs", o.prefs, "a store file or :memory:");
    check.not_empty("--lang", o.lang, "a language code such as en");
    check.not_empty("--script", o.script, "a script file");
    check.number("--fps", a.fps, 1, true, max_fps, "frames per second", o.fps);
    check.whole("--seed", a.seed, 0, std::numeric_limits<std::uint64_t>::max(), "", o.seed);
    // The value goes through a local because o.seconds must stay empty when the option is absent:
    // run_cli tests whether it is set. After a failed check the 0 stored here does not matter,
    // since ok() is false and the caller stops.
    double seconds = 0;
    check.number("--seconds", a.seconds, 0, zero_seconds, max_run_seconds, "seconds", seconds);
    if (check.given("--seconds")) o.seconds = seconds;
    long frames = 0;
    check.whole("--frames", a.frames, 1, max_run_frames, " of frames", frames);
    if (check.given("--frames")) o.frames = frames;
    check.screen("--screen", a.screen, o.screen_w, o.screen_h);
    return check.ok();
}

}  // namespace

int run_check(const std::vector<std::string>& scenes, const std::string& assets, std::ostream& out, std::ostream& err) {
    std::vector<std::string> problems;
    if (scenes.empty()) {
        // The whole list also has the order of its levels checked; scenes named one by one skip
        // that test.
        problems = check_all_scenes(assets);
    } else {
        for (const std::string& scene : scenes) {
            std::vector<std::string> p = check_scene(assets, scene);
            problems.insert(problems.end(), p.begin(), p.end());
        }
    }
    for (const std::string& p : problems) err << p << "\n";
    out << "check: " << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
    return problems.empty() ? 0 : 1;
}

int run_bot(const BotOptions& o, const std::string& result_file, std::ostream& out, std::ostream& err) {
    BotResult r = play_level(o);
    std::string text = to_json(r).dump();
    // The result file is written before the outcome is looked at, so it also records a level that
    // could not be played, while out gets the JSON only for one that ran.
    if (!result_file.empty()) {
        std::ofstream f(result_file);
        f << text << "\n";
        if (!f) {
            err << "quorlex bot: " << result_file << ": cannot be written\n";
            return 1;
        }
    }
    if (r.outcome == "error") {
        for (const std::string& e : r.errors) err << "quorlex bot: " << e << "\n";
        return 1;
    }
    out << text << "\n";
    return 0;
}

int run_cli(int argc, char** argv) {
    CLI::App app{"Quorlex: a railway action game for children"};
    app.require_subcommand(1);

    auto add_assets = [](CLI::App* cmd, std::string& dir) {
        cmd->add_option("--assets", dir, "Folder of the game's assets (default: beside the binary, else the source tree's)");
    };
    // The options a headless run shares between sim and shot.
    auto add_run_options = [&](CLI::App* cmd, SimOptions& o, RunArguments& a) {
        cmd->add_option("--scene", o.scene, "Scene to run")->required();
        add_assets(cmd, o.assets);
        cmd->add_option("--fps", a.fps, "Frames per second (default 60)");
        cmd->add_option("--seed", a.seed, "Seed of the random generator (default 1)");
        cmd->add_option("--prefs", o.prefs, "Preference store file, or :memory:");
        cmd->add_option("--lang", o.lang, "Language code overriding the system's");
        cmd->add_option("--screen", a.screen, "Screen size WxH (default 1280x720)");
        cmd->add_option("--script", o.script, "Input script (JSON list of timed steps)");
        cmd->add_flag("--bot", o.bot, "Let the level bot drive");
    };

    // CLI11 keeps references to these variables and writes into them during parse, so they must
    // live until then and the lambdas must take them by reference.
    SimOptions sim;
    RunArguments sim_args;
    CLI::App* sim_cmd = app.add_subcommand("sim", "Run a scene headless at a fixed frame rate");
    add_run_options(sim_cmd, sim, sim_args);
    auto* secs = sim_cmd->add_option("--seconds", sim_args.seconds, "Seconds to run");
    auto* frames = sim_cmd->add_option("--frames", sim_args.frames, "Frames to run");
    // Giving both is a parse error. Giving neither gets through the parser, so that is tested
    // after the parse.
    secs->excludes(frames);
    frames->excludes(secs);
    sim_cmd->add_option("--dump", sim.dump, "Write the final state as JSON to this file");

    ShotOptions shot;
    RunArguments shot_args;
    CLI::App* shot_cmd = app.add_subcommand("shot", "Run a scene headless, then save one frame as a PNG");
    add_run_options(shot_cmd, shot.run, shot_args);
    // Required, because run_headless reads the seconds when there is no frame count and shot
    // offers no --frames.
    shot_cmd->add_option("--seconds", shot_args.seconds, "Seconds to run before the picture")->required();
    shot_cmd->add_option("--out", shot.out, "The PNG file to write")->required();

    PlayOptions play;
    std::string play_window;
    CLI::App* play_cmd = app.add_subcommand("play", "Play the game in a window");
    play_cmd->add_option("--scene", play.scene, "Scene to open (default PreMenu, the title screen)");
    add_assets(play_cmd, play.assets);
    play_cmd->add_option("--prefs", play.prefs, "Preference store file");
    play_cmd->add_option("--lang", play.lang, "Language code overriding the system's");
    play_cmd->add_option("--window", play_window, "Window size WxH (default 1280x720)");
    play_cmd->add_flag("--bot", play.bot, "Let the level bot drive in every level; menus stay the player's");

    SoakOptions soak;
    RunArguments soak_args;
    CLI::App* soak_cmd = app.add_subcommand("soak", "Play every scene with random taps, checking the engine each frame");
    soak_cmd->add_option("--scene", soak.scenes, "A scene to soak (again for more; default: every scene)");
    add_assets(soak_cmd, soak.assets);
    soak_cmd->add_option("--seconds", soak_args.seconds, "Seconds of play per scene (default 60)");
    soak_cmd->add_option("--fps", soak_args.fps, "Frames per second (default 60)");
    soak_cmd->add_option("--seed", soak_args.seed, "Seed of the random taps and of the game (default 1)");

    std::vector<std::string> check_scenes;
    std::string check_assets;
    CLI::App* check_cmd = app.add_subcommand("check", "Check scenes for the content the game needs");
    check_cmd->add_option("--scene", check_scenes, "A scene to check (default: every scene of the scene list)");
    // CLI11's own validators judge the values of check and bot. Their refusal comes out of parse
    // as a ParseError and so ends in exit code 2, like a refusal by ArgumentCheck.
    check_cmd->add_option("--assets", check_assets, "Assets folder (default: the game's own)")->check(CLI::ExistingDirectory);

    BotOptions bot;
    std::string bot_result;
    CLI::App* bot_cmd = app.add_subcommand("bot", "Let the level bot play a level headless");
    bot_cmd->add_option("--scene", bot.scene, "Level scene to play")->required();
    bot_cmd->add_option("--difficulty", bot.difficulty, "Difficulty level 0 to 4 (default 0)")->check(CLI::Range(0, 4));
    bot_cmd->add_option("--gun-power", bot.gun_power, "The train's gun power 0 to 4, as the workshop sells it (default 0)")
        ->check(CLI::Range(0, 4));
    bot_cmd->add_option("--seed", bot.seed, "Seed of the random generator (default 1)");
    bot_cmd->add_option("--limit", bot.limit, "Seconds of game time to win in (default 900)")->check(CLI::PositiveNumber);
    bot_cmd->add_option("--fps", bot.fps, "Frames per second (default 30)")->check(CLI::Range(1.0, 1000.0));
    bot_cmd->add_option("--assets", bot.assets_dir, "Assets folder (default: the game's own)")->check(CLI::ExistingDirectory);
    bot_cmd->add_option("--result", bot_result, "Also write the result as JSON to this file");
    bot_cmd->add_option("--dump", bot.dump, "Write the final state as JSON to this file");
    bool bot_trace = false;
    bot_cmd->add_flag("--trace", bot_trace, "Write each decision of the bot to standard error");

    if (argc > 1 && argv[1][0] != '-' && !app.get_subcommand_ptr(argv[1])) {
        std::cerr << "quorlex: unknown command \"" << argv[1] << "\" (expected play, sim, shot, soak, check or bot; see --help)\n";
        return 2;
    }
    // app.exit prints the help text or the error message and returns the parser's own code for it,
    // which is then folded into 0 or 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is no error; anything else the parser refuses is a bad argument.
        return app.exit(e) == 0 ? 0 : 2;
    }

    if (sim_cmd->parsed()) {
        ArgumentCheck check("sim", sim_cmd);
        // The false asks for seconds above 0; shot passes true and may take its picture before the
        // first tick.
        if (!check_run(check, sim_args, sim, false)) return 2;
        check.not_empty("--dump", sim.dump, "a file to write");
        if (!check.ok()) return 2;
        if (!sim.seconds && !sim.frames) {
            std::cerr << "quorlex sim: give --seconds or --frames\n";
            return 2;
        }
        return run_sim(sim, std::cout, std::cerr);
    }
    if (shot_cmd->parsed()) {
        ArgumentCheck check("shot", shot_cmd);
        if (!check_run(check, shot_args, shot.run, true)) return 2;
        // Tested before the run, so a wrong name is an argument error with code 2 and costs no
        // simulation.
        if (!ends_with_png(shot.out)) {
            std::cerr << "quorlex shot: --out: the picture is written as PNG, so name a .png file, got \"" << shot.out
                      << "\"\n";
            return 2;
        }
        return run_shot(shot, std::cout, std::cerr);
    }
    if (soak_cmd->parsed()) {
        ArgumentCheck check("soak", soak_cmd);
        // --scene can be given more than once here, so each name is tested, though only the first
        // empty one is reported.
        for (const std::string& scene : soak.scenes) check.not_empty("--scene", scene, "a scene name");
        check.not_empty("--assets", soak.assets, "a folder of the game's assets");
        check.assets(soak.assets);
        check.number("--seconds", soak_args.seconds, 0, false, max_run_seconds, "seconds", soak.seconds);
        check.number("--fps", soak_args.fps, 1, true, max_fps, "frames per second", soak.fps);
        check.whole("--seed", soak_args.seed, 0, std::numeric_limits<std::uint64_t>::max(), "", soak.seed);
        if (!check.ok()) return 2;
        std::vector<SoakScene> results;
        return run_soak(soak, results, std::cout, std::cerr);
    }
    if (check_cmd->parsed()) return run_check(check_scenes, check_assets, std::cout, std::cerr);
    if (bot_cmd->parsed()) {
        if (bot_trace) bot.trace = &std::cerr;
        return run_bot(bot, bot_result, std::cout, std::cerr);
    }
    if (play_cmd->parsed()) {
        ArgumentCheck check("play", play_cmd);
        check.not_empty("--assets", play.assets, "a folder of the game's assets");
        check.assets(play.assets);
        check.not_empty("--prefs", play.prefs, "a store file or :memory:");
        check.not_empty("--lang", play.lang, "a language code such as en");
        check.screen("--window", play_window, play.window_w, play.window_h);
        if (!check.ok()) return 2;
        return run_play(play, std::cout, std::cerr);
    }
    return 2;
}

}  // namespace qx
