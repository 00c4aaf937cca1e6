// The command line as a user runs it: the real binary, its exit codes, messages and dump.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include <glm/glm.hpp>
#include <glm/gtx/component_wise.hpp>

#include "app/picture.hpp"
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
