#include "app/cli.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>

#include "app/content_check.hpp"
#include "app/level_bot.hpp"
#include "app/play.hpp"
#include "app/script.hpp"
#include "app/shot.hpp"
#include "menus/quality.hpp"
#include "app/game_types.hpp"
#include "platform/dump.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs.hpp"

namespace qx {

namespace {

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
    eo.prefs_path = o.prefs.empty() ? Prefs::default_path() : o.prefs;
    eo.assets_dir = o.assets;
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
    const double dt = 1.0 / o.fps;
    const long total = o.frames ? *o.frames : std::lround(*o.seconds * o.fps);
    for (; run.frames < total && !engine.app().quit_requested(); ++run.frames) {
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

void summary(std::ostream& out, const std::string& command, const HeadlessRun& run) {
    const Engine& engine = *run.engine;
    out << command << ": " << engine.scene_name() << ", " << run.frames << " frames, " << engine.time().time()
        << " s of game time, " << engine.log().count(LogLevel::error) << " errors";
}

bool ends_with_png(const std::string& path) {
    if (path.size() < 4) return false;
    std::string tail = path.substr(path.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::tolower(c); });
    return tail == ".png";
}

}  // namespace

bool parse_screen_size(const std::string& text, int& w, int& h) {
    auto x = text.find('x');
    if (x == std::string::npos || x == 0 || x + 1 == text.size()) return false;
    try {
        std::size_t used_w = 0, used_h = 0;
        int pw = std::stoi(text.substr(0, x), &used_w);
        int ph = std::stoi(text.substr(x + 1), &used_h);
        if (used_w != x || used_h != text.size() - x - 1 || pw <= 0 || ph <= 0 || pw > 16384 || ph > 16384) return false;
        w = pw;
        h = ph;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int run_sim(const SimOptions& o, std::ostream& out, std::ostream& err) {
    HeadlessRun run = run_headless(o, "sim", err);
    if (!run.loaded) return run.code;
    if (!o.dump.empty()) {
        std::ofstream f(o.dump);
        f << make_dump(*run.engine).dump(1) << "\n";
        if (!f) {
            err << "quorlex sim: " << o.dump << ": cannot be written\n";
            return 1;
        }
    }
    summary(out, "sim", run);
    out << "\n";
    return run.code;
}

int run_shot(const ShotOptions& o, std::ostream& out, std::ostream& err) {
    HeadlessRun run = run_headless(o.run, "shot", err);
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

int run_check(const std::vector<std::string>& scenes, const std::string& assets, std::ostream& out, std::ostream& err) {
    std::vector<std::string> problems;
    if (scenes.empty()) {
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

    // The options a headless run shares between sim and shot.
    auto add_run_options = [](CLI::App* cmd, SimOptions& o, std::string& screen) {
        cmd->add_option("--scene", o.scene, "Scene to run")->required();
        cmd->add_option("--fps", o.fps, "Frames per second (default 60)")->check(CLI::Range(1.0, 1000.0));
        cmd->add_option("--seed", o.seed, "Seed of the random generator (default 1)");
        cmd->add_option("--prefs", o.prefs, "Preference store file, or :memory:");
        cmd->add_option("--lang", o.lang, "Language code overriding the system's");
        cmd->add_option("--screen", screen, "Screen size WxH (default 1280x720)");
        cmd->add_option("--script", o.script, "Input script (JSON list of timed steps)");
        cmd->add_option("--assets", o.assets, "Assets folder (default: the game's own)")->check(CLI::ExistingDirectory);
        cmd->add_flag("--bot", o.bot, "Let the level bot drive");
    };

    SimOptions sim;
    std::string sim_screen;
    CLI::App* sim_cmd = app.add_subcommand("sim", "Run a scene headless at a fixed frame rate");
    add_run_options(sim_cmd, sim, sim_screen);
    auto* secs = sim_cmd->add_option("--seconds", sim.seconds, "Seconds to run")->check(CLI::PositiveNumber);
    auto* frames = sim_cmd->add_option("--frames", sim.frames, "Frames to run")->check(CLI::PositiveNumber);
    secs->excludes(frames);
    frames->excludes(secs);
    sim_cmd->add_option("--dump", sim.dump, "Write the final state as JSON to this file");

    ShotOptions shot;
    std::string shot_screen;
    CLI::App* shot_cmd = app.add_subcommand("shot", "Run a scene headless, then save one frame as a PNG");
    add_run_options(shot_cmd, shot.run, shot_screen);
    shot_cmd->add_option("--seconds", shot.run.seconds, "Seconds to run before the picture")
        ->required()
        ->check(CLI::NonNegativeNumber);
    shot_cmd->add_option("--out", shot.out, "The PNG file to write")->required();

    PlayOptions play;
    std::string play_window;
    CLI::App* play_cmd = app.add_subcommand("play", "Play the game in a window");
    play_cmd->add_option("--scene", play.scene, "Scene to open (default PreMenu, the title screen)");
    play_cmd->add_option("--prefs", play.prefs, "Preference store file");
    play_cmd->add_option("--lang", play.lang, "Language code overriding the system's");
    play_cmd->add_option("--window", play_window, "Window size WxH (default 1280x720)");
    play_cmd->add_option("--assets", play.assets, "Assets folder (default: the game's own)")->check(CLI::ExistingDirectory);

    std::vector<std::string> check_scenes;
    std::string check_assets;
    CLI::App* check_cmd = app.add_subcommand("check", "Check scenes for the content the game needs");
    check_cmd->add_option("--scene", check_scenes, "A scene to check (default: every scene of the scene list)");
    check_cmd->add_option("--assets", check_assets, "Assets folder (default: the game's own)")->check(CLI::ExistingDirectory);

    BotOptions bot;
    std::string bot_result;
    CLI::App* bot_cmd = app.add_subcommand("bot", "Let the level bot play a level headless");
    bot_cmd->add_option("--scene", bot.scene, "Level scene to play")->required();
    bot_cmd->add_option("--difficulty", bot.difficulty, "Difficulty level 0 to 4 (default 0)")->check(CLI::Range(0, 4));
    bot_cmd->add_option("--seed", bot.seed, "Seed of the random generator (default 1)");
    bot_cmd->add_option("--limit", bot.limit, "Seconds of game time to win in (default 900)")->check(CLI::PositiveNumber);
    bot_cmd->add_option("--fps", bot.fps, "Frames per second (default 30)")->check(CLI::Range(1.0, 1000.0));
    bot_cmd->add_option("--assets", bot.assets_dir, "Assets folder (default: the game's own)")->check(CLI::ExistingDirectory);
    bot_cmd->add_option("--result", bot_result, "Also write the result as JSON to this file");
    bot_cmd->add_option("--dump", bot.dump, "Write the final state as JSON to this file");
    bool bot_trace = false;
    bot_cmd->add_flag("--trace", bot_trace, "Write each decision of the bot to standard error");

    if (argc > 1 && argv[1][0] != '-' && !app.get_subcommand_ptr(argv[1])) {
        std::cerr << "quorlex: unknown command \"" << argv[1] << "\" (expected play, sim, shot, check or bot; see --help)\n";
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is no error; anything else the parser refuses is a bad argument.
        return app.exit(e) == 0 ? 0 : 2;
    }

    auto screen_size = [](const char* command, const char* option, const std::string& text, int& w, int& h) {
        if (text.empty() || parse_screen_size(text, w, h)) return true;
        std::cerr << "quorlex " << command << ": " << option << ": expected WxH such as 1280x720, got \"" << text << "\"\n";
        return false;
    };
    if (sim_cmd->parsed()) {
        if (!sim.seconds && !sim.frames) {
            std::cerr << "quorlex sim: give --seconds or --frames\n";
            return 2;
        }
        if (!screen_size("sim", "--screen", sim_screen, sim.screen_w, sim.screen_h)) return 2;
        return run_sim(sim, std::cout, std::cerr);
    }
    if (shot_cmd->parsed()) {
        if (!screen_size("shot", "--screen", shot_screen, shot.run.screen_w, shot.run.screen_h)) return 2;
        if (!ends_with_png(shot.out)) {
            std::cerr << "quorlex shot: --out: the picture is written as PNG, so name a .png file, got \"" << shot.out
                      << "\"\n";
            return 2;
        }
        return run_shot(shot, std::cout, std::cerr);
    }
    if (check_cmd->parsed()) return run_check(check_scenes, check_assets, std::cout, std::cerr);
    if (bot_cmd->parsed()) {
        if (bot_trace) bot.trace = &std::cerr;
        return run_bot(bot, bot_result, std::cout, std::cerr);
    }
    if (play_cmd->parsed()) {
        if (!screen_size("play", "--window", play_window, play.window_w, play.window_h)) return 2;
        return run_play(play, std::cout, std::cerr);
    }
    return 2;
}

}  // namespace qx
