// The command line as a user runs it: the real binary, its exit codes, messages and dump.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "temp_assets.hpp"

namespace {

struct RunResult {
    int code;
    std::string output;
};

RunResult run(const std::string& args) {
    std::string cmd = std::string(QX_BINARY) + " " + args + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(cmd.c_str(), "r"), pclose);
    std::string out;
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), pipe.get())) out += buf.data();
    int status = pclose(pipe.release());
    return {WEXITSTATUS(status), out};
}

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
        {"fly", "fly"},
    };
    for (const Case& c : cases) {
        RunResult r = run(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

}  // namespace
