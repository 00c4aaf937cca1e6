// The command line as a user runs it: the real binary, its exit codes, messages and dump.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>
#include <glm/gtx/component_wise.hpp>

#include "app/cli.hpp"
#include "app/picture.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "temp_assets.hpp"

namespace {

struct RunResult {
    int code;
    std::string output;
};

RunResult run_shell(const std::string& command) {
    std::string cmd = command + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    int status = pclose(pipe.release());
    return {WEXITSTATUS(status), out};
}

// The binary with args, under an environment prefix such as "env -u DISPLAY ".
RunResult run_env(const std::string& env, const std::string& args) { return run_shell(env + QX_BINARY + " " + args); }
RunResult run(const std::string& args) { return run_env("", args); }

TEST(CommandLine, SimWritesADumpOfTheScene) {
    qx::testing::TempAssets tmp;
    std::string dump = tmp.file("out.json");
    RunResult r = run("sim --scene Sandbox --seconds 5 --prefs :memory: --dump " + dump);
    ASSERT_EQ(r.code, 0) << r.output;
    std::ifstream in(dump);
    nlohmann::json d = nlohmann::json::parse(in);
    EXPECT_EQ(d["scene"], "Sandbox");
    EXPECT_EQ(d["frame"], 300);
    EXPECT_NEAR(d["time"].get<double>(), 5.0, 1e-3);
    EXPECT_EQ(d["time_scale"], 1.0);
    ASSERT_TRUE(d["objects"].is_array());
    bool found_field = false;
    for (const auto& o : d["objects"]) {
        for (const auto& c : o["components"]) {
            if (c["type"] == "Driver") found_field = c["fields"].contains("trainspeed");
        }
    }
    EXPECT_TRUE(found_field) << "components appear with their fields";
}

TEST(CommandLine, SameSeedSameDump) {
    qx::testing::TempAssets tmp;
    RunResult a = run("sim --scene Sandbox --frames 120 --seed 7 --prefs :memory: --dump " + tmp.file("a.json"));
    RunResult b = run("sim --scene Sandbox --frames 120 --seed 7 --prefs :memory: --dump " + tmp.file("b.json"));
    ASSERT_EQ(a.code, 0);
    ASSERT_EQ(b.code, 0);
    auto read = [](const std::string& f) {
        nlohmann::json j = nlohmann::json::parse(std::ifstream(f));
        j.erase("real_time");
        return j;
    };
    EXPECT_EQ(read(tmp.file("a.json")), read(tmp.file("b.json")));
}

TEST(CommandLine, BadInputEndsWithAClearMessageAndNonZeroExit) {
    qx::testing::TempAssets tmp;
    tmp.write("bad.json", R"([{"at": 1, "call": "TrainComplete/Train:Driver.Spin"}])");
    tmp.write("typo.json", R"([{"at": 1, "cal": "TrainComplete/Train:Driver.Spin"}])");
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {"sim --scene Nowhere --seconds 1 --prefs :memory:", "unknown scene \"Nowhere\""},
        {"sim --scene Sandbox --seconds 2 --prefs :memory: --script " + tmp.file("bad.json"),
         "step 1 (at 1 s): Driver has no operation \"Spin\""},
        {"sim --scene Sandbox --seconds 2 --prefs :memory: --script " + tmp.file("typo.json"),
         "step 1: unknown key \"cal\""},
        {"sim --scene Sandbox --seconds 2 --prefs :memory: --script " + tmp.file("none.json"), "cannot be read"},
        {"sim --scene Sandbox --seconds 1 --frames 3", "excludes"},
        {"sim --scene Sandbox", "give --seconds or --frames"},
        {"sim --scene Sandbox --seconds 1 --fps 0", "--fps"},
        {"sim --scene Sandbox --seconds 1 --screen 12by7", "--screen: expected WxH"},
        {"sim --scene Sandbox --seconds -1", "--seconds"},
        {"sim --scene Sandbox --seconds 1 --assets " + tmp.file("nowhere"), "--assets"},
        {"fly", "fly"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

// Numbers and names the run cannot mean are refused before it starts, naming the option and the
// value; none of them may fall back on the player's own store.
TEST(CommandLine, ArgumentsAreCheckedBeforeTheRun) {
    qx::testing::TempAssets tmp;
    tmp.write("huge.json", R"([{"at": 1e400, "key": "Quit"}])");
    const std::string env = "env HOME=" + tmp.path() + " XDG_DATA_HOME=" + tmp.file("data") + " ";
    const std::string sim = "sim --scene Sandbox --prefs :memory: ";
    struct Case {
        std::string args;
        int code;
        std::string message;  // the whole first line
    };
    const Case cases[] = {
        {sim + "--seconds nan", 2,
         "quorlex sim: --seconds: expected a number of seconds above 0 and at most 1000000, got \"nan\""},
        {sim + "--seconds 1e308", 2,
         "quorlex sim: --seconds: expected a number of seconds above 0 and at most 1000000, got \"1e308\""},
        {sim + "--seconds 1e17", 2,
         "quorlex sim: --seconds: expected a number of seconds above 0 and at most 1000000, got \"1e17\""},
        {sim + "--seconds 0x10", 2,
         "quorlex sim: --seconds: expected a number of seconds above 0 and at most 1000000, got \"0x10\""},
        {sim + "--seconds 1 --fps nan", 2,
         "quorlex sim: --fps: expected a number of frames per second from 1 to 1000, got \"nan\""},
        {sim + "--seconds 1 --fps ' 60'", 2,
         "quorlex sim: --fps: expected a number of frames per second from 1 to 1000, got \" 60\""},
        {sim + "--frames 9223372036854775808", 2,
         "quorlex sim: --frames: expected a whole number of frames from 1 to 1000000000, got \"9223372036854775808\""},
        {sim + "--frames 1e3", 2,
         "quorlex sim: --frames: expected a whole number of frames from 1 to 1000000000, got \"1e3\""},
        {sim + "--frames 3 --seed -1", 2,
         "quorlex sim: --seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
        {sim + "--seconds 1 --screen ' 12x 7'", 2, "quorlex sim: --screen: expected WxH such as 1280x720, got \" 12x 7\""},
        {sim + "--seconds 1 --screen +12x7", 2, "quorlex sim: --screen: expected WxH such as 1280x720, got \"+12x7\""},
        {"sim --scene Sandbox --seconds 1 --prefs ''", 2,
         "quorlex sim: --prefs: expected a store file or :memory:, got \"\""},
        {"play --prefs ''", 2, "quorlex play: --prefs: expected a store file or :memory:, got \"\""},
        {"shot --scene Showcase --seconds 0 --prefs '' --out x.png", 2,
         "quorlex shot: --prefs: expected a store file or :memory:, got \"\""},
        {sim + "--seconds 1 --script ''", 2, "quorlex sim: --script: expected a script file, got \"\""},
        {sim + "--seconds 1 --dump ''", 2, "quorlex sim: --dump: expected a file to write, got \"\""},
        {sim + "--seconds 1 --assets " + tmp.file("none"), 2,
         "quorlex sim: --assets: expected a folder of the game's assets, got \"" + tmp.file("none") + "\""},
        {"play --assets " + tmp.path() + "/scenes", 2,
         "quorlex play: --assets: expected a folder of the game's assets, with a scene_list.json, got \"" +
             tmp.path() + "/scenes\""},
        // A dump that cannot be written is found before the run, not after it.
        {sim + "--seconds 100000 --dump " + tmp.file("no/such/dump.json"), 1,
         "quorlex sim: --dump: cannot write " + tmp.file("no/such/dump.json") + " (there is no folder " +
             tmp.file("no/such") + ")"},
        {sim + "--seconds 100000 --dump " + tmp.path(), 1,
         "quorlex sim: --dump: cannot write " + tmp.path() + " (it is a folder)"},
        {"shot --scene Showcase --seconds 100000 --prefs :memory: --out " + tmp.file("no/x.png"), 1,
         "quorlex shot: --out: cannot write PNG " + tmp.file("no/x.png") + " (there is no folder " + tmp.file("no") + ")"},
        // A number too large for a double in a script is a message, not an abort.
        {sim + "--seconds 1 --script " + tmp.file("huge.json"), 1,
         "quorlex sim: " + tmp.file("huge.json") + ": line 1, column 9: the number 1e400 is out of range"},
        {"soak --seconds nan", 2,
         "quorlex soak: --seconds: expected a number of seconds above 0 and at most 1000000, got \"nan\""},
        {"soak --scene ''", 2, "quorlex soak: --scene: expected a scene name, got \"\""},
        {"soak --scene Nowhere --seconds 1 --assets " + tmp.path(), 1,
         "soak: Nowhere, 0 frames, 0 s of game time, 1 start, 0 actions: cannot load: unknown scene \"Nowhere\": it is not in " +
             tmp.path() + "/scene_list.json"},
        // Less than a frame still runs one.
        {sim + "--seconds 0.001", 0, "sim: Sandbox, 1 frames, 0.0166667 s of game time, 0 errors"},
    };
    for (const Case& c : cases) {
        RunResult r = run_env(env, c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_EQ(r.output.substr(0, r.output.find('\n')), c.message) << c.args;
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.file("data/quorlex/prefs.sqlite3"))) << "the player's store was opened";
}

TEST(CommandLine, NumbersAreReadWhole) {
    struct Case {
        const char* text;
        std::optional<double> decimal;
        std::optional<std::uint64_t> whole;  // at most 1000
    };
    const Case cases[] = {
        {"60", 60, 60},          {"0.5", 0.5, {}},     {"1e3", 1000, {}},    {"-0", -0.0, {}},
        {"1000", 1000, 1000},    {"1001", 1001, {}},   {" 1", {}, {}},       {"1 ", {}, {}},
        {"+1", {}, {}},          {"0x10", {}, {}},     {"nan", {}, {}},      {"inf", {}, {}},
        {"1e400", {}, {}},       {"", {}, {}},         {"-1", -1, {}},       {"18446744073709551616", 1.8446744073709552e19, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qx::parse_decimal(c.text), c.decimal) << '"' << c.text << '"';
        EXPECT_EQ(qx::parse_whole(c.text, 1000), c.whole) << '"' << c.text << '"';
    }
}

// A copy of the game finds the assets beside its binary; --assets runs any folder, from anywhere.
TEST(CommandLine, AssetsComeFromBesideTheBinaryOrFromAssets) {
    qx::testing::TempAssets tmp{{"Tiny"}};
    tmp.write("scenes/Tiny.json", R"({"objects": [{"name": "Lonely"}]})");
    const std::filesystem::path bin = tmp.file("bin");
    std::filesystem::create_directories(bin);
    std::error_code ec;
    std::filesystem::create_hard_link(QX_BINARY, bin / "quorlex", ec);
    if (ec) std::filesystem::copy_file(QX_BINARY, bin / "quorlex");
    std::filesystem::create_directory_symlink(tmp.path(), bin / "assets");
    const std::string dump = tmp.file("dump.json");

    RunResult moved = run_shell("cd / && " + (bin / "quorlex").string() +
                                " sim --scene Tiny --frames 2 --prefs :memory: --dump " + dump);
    ASSERT_EQ(moved.code, 0) << moved.output;
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(dump))["objects"][0]["name"], "Lonely");

    RunResult other = run_shell("cd / && " + std::string(QX_BINARY) + " sim --scene Tiny --frames 2 --prefs :memory: --assets " +
                                tmp.path() + " --dump " + dump);
    ASSERT_EQ(other.code, 0) << other.output;
    EXPECT_EQ(nlohmann::json::parse(std::ifstream(dump))["objects"][0]["name"], "Lonely");

    RunResult own = run("sim --scene Tiny --frames 2 --prefs :memory:");
    EXPECT_EQ(own.code, 1) << "the build's own assets have no scene Tiny";
}

// Stored keys and store paths come from outside and need not be UTF-8; the dump still writes.
TEST(CommandLine, DumpHoldsTextThatIsNotUtf8) {
    qx::testing::TempAssets tmp;
    const std::string store = tmp.file("prefs.sqlite3");
    {
        qx::Log log;
        qx::Prefs prefs(log, store);
        prefs.set_int("coins\xff", 7);
    }
    const std::string bad_folder = tmp.file("no\xfe/prefs.sqlite3");
    for (const std::string& prefs : {store, bad_folder}) {
        const std::string dump = tmp.file("dump.json");
        RunResult r = run("sim --scene Showcase --frames 1 --prefs '" + prefs + "' --dump " + dump);
        ASSERT_EQ(r.code, 0) << r.output;
        const nlohmann::json d = nlohmann::json::parse(std::ifstream(dump));
        if (prefs == store) {
            EXPECT_EQ(d["prefs"]["coins\xEF\xBF\xBD"], 7) << d["prefs"];
        } else {
            EXPECT_NE(d["log"][0]["text"].get<std::string>().find("no\xEF\xBF\xBD/prefs.sqlite3"), std::string::npos)
                << d["log"];
        }
    }
}

TEST(CommandLine, ShotDrawsTheSceneIntoAPicture) {
    qx::testing::TempAssets tmp;
    const std::string png = tmp.file("showcase.png");
    RunResult r = run("shot --scene Showcase --seconds 1 --prefs :memory: --screen 1280x720 --out " + png);
    ASSERT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("shot: Showcase, 60 frames"), std::string::npos) << r.output;
    qx::gfx::Image image;
    std::string error;
    ASSERT_TRUE(qx::read_png(png, image, error)) << error;
    ASSERT_EQ(image.width, 1280);
    ASSERT_EQ(image.height, 720);
    EXPECT_GT(image.count_differing_from_first(), image.rgba.size() / 8) << "not a blank picture";
    // The Go button: 560x170 canvas units anchored 60 units in from the bottom-right corner,
    // scaled by 2/3 from the 1920x1080 reference: x 867..1240, y 567..680. Its corners are clear
    // of the label.
    const glm::u8vec4 teal{0x2A, 0x9D, 0x8F, 0xFF};
    for (glm::ivec2 p : {glm::ivec2(875, 575), glm::ivec2(1232, 575), glm::ivec2(875, 672), glm::ivec2(1232, 672)}) {
        const glm::u8vec4 got = image.pixel(p.x, p.y);
        EXPECT_LE(glm::compMax(glm::abs(glm::ivec4(got) - glm::ivec4(teal))), 2)
            << "at " << p.x << "," << p.y << ": " << int(got.x) << " " << int(got.y) << " " << int(got.z);
    }
    // And the label on it is lighter than the button.
    int light = 0;
    for (int x = 900; x < 1200; ++x) light += image.pixel(x, 623).x > 200;
    EXPECT_GT(light, 20) << "the label's white letters";
}

TEST(CommandLine, ShotRefusesWhatItCannotDo) {
    qx::testing::TempAssets tmp;
    struct Case {
        std::string args;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {"shot --scene Showcase --seconds 1", 2, "--out is required"},
        {"shot --scene Showcase --out x.png", 2, "--seconds is required"},
        {"shot --scene Showcase --seconds 1 --out x.jpg", 2, "name a .png file, got \"x.jpg\""},
        {"shot --scene Showcase --seconds 1 --screen 0x10 --out x.png", 2, "--screen: expected WxH"},
        {"shot --scene Showcase --seconds 1 --frames 5 --out x.png", 2, "--frames"},
        {"shot --scene Nowhere --seconds 1 --prefs :memory: --out " + tmp.file("x.png"), 1, "unknown scene \"Nowhere\""},
        {"shot --scene Showcase --seconds 0.1 --prefs :memory: --out " + tmp.file("no/such/dir/x.png"), 1,
         "cannot write PNG " + tmp.file("no/such/dir/x.png")},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(CommandLine, PlayWithoutADisplaySaysSoAndPointsAtShot) {
    // An empty DISPLAY: SDL would fall back to drawing nowhere, which is no window either.
    for (const std::string env : {"env -u DISPLAY -u WAYLAND_DISPLAY ", "env -u WAYLAND_DISPLAY DISPLAY=:987 "}) {
        RunResult r = run_env(env, "play --scene Showcase --prefs :memory:");
        EXPECT_EQ(r.code, 1) << env << r.output;
        EXPECT_NE(r.output.find("quorlex play: cannot open a window here"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("quorlex shot --scene NAME --seconds S --out FILE.png"), std::string::npos) << r.output;
    }
}

TEST(CommandLine, PlayRunsInAWindowUntilAskedToQuit) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run for a virtual display";
    // Under the sanitizers the window's run is checked for memory errors but not for leaks: the
    // session bus library and Mesa's window-system driver keep one-time allocations past SDL's
    // shutdown, and the driver is unloaded before they could be told from the game's. The
    // game's own parts are leak-checked in this process by their own tests.
    const std::string leak_options = "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0 ";
    // A terminate signal, sent once the game is running, reaches it as the window system's quit.
    // A game that never starts or never ends is stopped after a minute.
    qx::testing::TempAssets tmp;
    const std::string log = tmp.file("play.log");
    const std::string cmd = "xvfb-run -a sh -c '" + leak_options + "timeout -s KILL 60 " + QX_BINARY +
                            " play --scene Showcase --prefs :memory: --window 640x360 >" + log + " 2>&1 & pid=$!; " +
                            "for i in $(seq 600); do grep -q \"quorlex play: Showcase\" " + log +
                            " && break; sleep 0.1; done; sleep 1; kill -TERM $pid; wait $pid; echo exit=$?; cat " + log + "'";
    RunResult r = run_shell(cmd);
    EXPECT_NE(r.output.find("quorlex play: Showcase"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("exit=0"), std::string::npos) << r.output;
}

}  // namespace
