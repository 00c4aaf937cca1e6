#include "app/cli.hpp"

#include <CLI/CLI.hpp>

#include <cmath>
#include <fstream>
#include <iostream>

#include "app/script.hpp"
#include "foundation/game_types.hpp"
#include "platform/dump.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"

namespace qx {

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
    Script script;
    std::string error;
    if (!o.script.empty() && !script.load(o.script, error)) {
        err << "quorlex sim: " << error << "\n";
        return 1;
    }
    register_game_types();
    EngineOptions eo;
    eo.prefs_path = o.prefs.empty() ? Prefs::default_path() : o.prefs;
    eo.seed = o.seed;
    eo.language = o.lang;
    eo.echo_log = true;
    Engine engine(eo);
    if (!engine.load_scene_now(o.scene, &error)) {
        err << "quorlex sim: " << error << "\n";
        return 1;
    }
    const double dt = 1.0 / o.fps;
    const long total = o.frames ? *o.frames : std::lround(*o.seconds * o.fps);
    int code = 0;
    long frame = 0;
    for (; frame < total && !engine.app().quit_requested(); ++frame) {
        if (!script.run_due(engine, static_cast<double>(frame) * dt, error)) {
            err << "quorlex sim: " << error << "\n";
            code = 1;
            break;
        }
        engine.tick(static_cast<float>(dt));
    }
    if (!o.dump.empty()) {
        std::ofstream f(o.dump);
        f << make_dump(engine).dump(1) << "\n";
        if (!f) {
            err << "quorlex sim: " << o.dump << ": cannot be written\n";
            return 1;
        }
    }
    out << "sim: " << engine.scene_name() << ", " << frame << " frames, " << engine.time().time()
        << " s of game time, " << engine.log().count(LogLevel::error) << " errors\n";
    return code;
}

int run_cli(int argc, char** argv) {
    CLI::App app{"Quorlex: a railway action game for children"};
    app.require_subcommand(1);

    SimOptions sim;
    std::string sim_screen;
    auto add_sim_options = [&](CLI::App* cmd) {
        cmd->add_option("--scene", sim.scene, "Scene to run")->required();
        auto* secs = cmd->add_option("--seconds", sim.seconds, "Seconds to run")->check(CLI::PositiveNumber);
        auto* frames = cmd->add_option("--frames", sim.frames, "Frames to run")->check(CLI::PositiveNumber);
        secs->excludes(frames);
        frames->excludes(secs);
        cmd->add_option("--fps", sim.fps, "Frames per second (default 60)")->check(CLI::Range(1.0, 1000.0));
        cmd->add_option("--seed", sim.seed, "Seed of the random generator (default 1)");
        cmd->add_option("--prefs", sim.prefs, "Preference store file, or :memory:");
        cmd->add_option("--lang", sim.lang, "Language code overriding the system's");
        cmd->add_option("--screen", sim_screen, "Screen size WxH (default 1280x720)");
        cmd->add_option("--script", sim.script, "Input script (JSON list of timed steps)");
        cmd->add_option("--dump", sim.dump, "Write the final state as JSON to this file");
    };
    CLI::App* sim_cmd = app.add_subcommand("sim", "Run a scene headless at a fixed frame rate");
    add_sim_options(sim_cmd);

    std::string play_scene = "Sandbox", play_prefs, play_lang, play_window;
    CLI::App* play_cmd = app.add_subcommand("play", "Play the game");
    play_cmd->add_option("--scene", play_scene, "Scene to open");
    play_cmd->add_option("--prefs", play_prefs, "Preference store file");
    play_cmd->add_option("--lang", play_lang, "Language code overriding the system's");
    play_cmd->add_option("--window", play_window, "Window size WxH");

    if (argc > 1 && argv[1][0] != '-' && !app.get_subcommand_ptr(argv[1])) {
        std::cerr << "quorlex: unknown command \"" << argv[1] << "\" (expected play or sim; see --help)\n";
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    if (sim_cmd->parsed()) {
        if (!sim.seconds && !sim.frames) {
            std::cerr << "quorlex sim: give --seconds or --frames\n";
            return 2;
        }
        if (!sim_screen.empty() && !parse_screen_size(sim_screen, sim.screen_w, sim.screen_h)) {
            std::cerr << "quorlex sim: --screen: expected WxH such as 1280x720, got \"" << sim_screen << "\"\n";
            return 2;
        }
        return run_sim(sim, std::cout, std::cerr);
    }
    if (play_cmd->parsed()) {
        int w = 0, h = 0;
        if (!play_window.empty() && !parse_screen_size(play_window, w, h)) {
            std::cerr << "quorlex play: --window: expected WxH such as 1280x720, got \"" << play_window << "\"\n";
            return 2;
        }
        std::cout << "quorlex play: this build has no game window yet; running the headless simulation of "
                  << play_scene << " for 10 s instead\n";
        SimOptions o;
        o.scene = play_scene;
        o.seconds = 10;
        o.prefs = play_prefs;
        o.lang = play_lang;
        return run_sim(o, std::cout, std::cerr);
    }
    return 2;
}

}  // namespace qx
