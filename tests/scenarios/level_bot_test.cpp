// The level bot plays every level at every difficulty through the child's controls; each must
// be won within the time limit for one of three seeds. Under the sanitizers a sample runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/content_check.hpp"
#include "app/level_bot.hpp"
#include "temp_assets.hpp"

namespace qx {
namespace {

struct Cell {
    std::string scene;
    int difficulty;
};
void PrintTo(const Cell& c, std::ostream* os) { *os << c.scene << " at difficulty " << c.difficulty; }

std::vector<Cell> cells() {
    std::vector<Cell> out;
    for (int level = 0; level <= 20; ++level) {
        for (int d = 0; d <= 4; ++d) {
#ifdef QX_SANITIZE
            if (level % 4 != 0 || d != level % 5) continue;
#endif
            out.push_back({"Scene" + std::to_string(level), d});
        }
    }
    return out;
}

class BotMatrix : public ::testing::TestWithParam<Cell> {};

TEST_P(BotMatrix, WinsWithinTheLimitForOneOfThreeSeeds) {
    const Cell& cell = GetParam();
    std::string tries;
    for (std::uint64_t seed = 1; seed <= 3; ++seed) {
        BotOptions o;
        o.scene = cell.scene;
        o.difficulty = cell.difficulty;
        o.seed = seed;
        o.limit = 900;
        auto t0 = std::chrono::steady_clock::now();
        BotResult r = play_level(o);
        double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        char line[200];
        std::snprintf(line, sizeof line, "%s difficulty %d seed %llu: %s%s%s after %.0f s of play, %d stars, ran %.2f s",
                      cell.scene.c_str(), cell.difficulty, static_cast<unsigned long long>(seed), r.outcome.c_str(),
                      r.how.empty() ? "" : " by ", r.how.c_str(), r.time, r.stars, ran);
        std::cout << "[ bot      ] " << line << "\n";
        tries += std::string(line) + "\n";
        EXPECT_TRUE(r.errors.empty()) << r.errors.front();
        if (r.outcome == "won") return;
    }
    ADD_FAILURE() << "not won:\n" << tries;
}

INSTANTIATE_TEST_SUITE_P(Levels, BotMatrix, ::testing::ValuesIn(cells()), [](const auto& info) {
    return info.param.scene + "_difficulty" + std::to_string(info.param.difficulty);
});

TEST(LevelBot, ALevelThatCannotLoadIsAnErrorNamingIt) {
    BotOptions o;
    o.scene = "Scene99";
    BotResult r = play_level(o);
    EXPECT_EQ(r.outcome, "error");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_NE(r.errors[0].find("unknown scene \"Scene99\""), std::string::npos) << r.errors[0];
}

TEST(LevelBot, TheResultIsOneLineOfJsonAScriptCanRead) {
    std::string cmd = std::string(QX_BINARY) + " bot --scene Scene0 --difficulty 0 --seed 2 --limit 30 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    while (fgets(buf, sizeof buf, p)) out += buf;
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0);
    nlohmann::json j = nlohmann::json::parse(out);
    EXPECT_EQ(j["scene"], "Scene0");
    EXPECT_EQ(j["seed"], 2);
    for (const char* key : {"outcome", "how", "time", "stars", "coins", "frames", "errors"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_LE(j["time"].get<double>(), 30.01);
}

// Two controls of one name: the bot finds the start button, but a tap on its path lands on the
// other, and the run has to say so whichever command drove it.
TEST(LevelBot, ATapItCannotMakeIsAnErrorOfTheRunInSimAndBot) {
    testing::TempAssets tmp({"Clash"});
    tmp.write("scenes/Clash.json", R"({"objects": [
        {"name": "Loco", "tag": "GoodTrain", "components": [{"type": "Driver"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Go", "components": [{"type": "RectTransform"}]},
            {"name": "Go", "components": [{"type": "RectTransform", "size_delta": [100, 100]}, {"type": "Image"},
                {"type": "Button", "on_click": [{"target": {"ref": "Loco"}, "call": "Driver.GogoStart"}]}]}]}]})");
    const std::string said = "bot: tap on Canvas/Go: \"Canvas/Go\" has no Button or InputField";
    auto run = [&](const std::string& args) {
        std::string cmd = std::string(QX_BINARY) + " " + args + " --assets " + tmp.path() + " 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        std::string out;
        char buf[512];
        while (p && fgets(buf, sizeof buf, p)) out += buf;
        if (p) pclose(p);
        return out;
    };
    const std::string sim = run("sim --scene Clash --bot --seconds 3 --prefs :memory:");
    EXPECT_NE(sim.find(said), std::string::npos) << sim;
    EXPECT_EQ(sim.find(said), sim.rfind(said)) << "once, though the bot is there every frame:\n" << sim;
    nlohmann::json bot = nlohmann::json::parse(run("bot --scene Clash --limit 3"));
    EXPECT_NE(std::find(bot["errors"].begin(), bot["errors"].end(), said), bot["errors"].end()) << bot.dump();
}

// As a new user: the title's introduction, the menu, level 0 played by the bot to its win, the
// win screen's menu button, and the menu again, with level 0 won.
TEST(LevelBot, FollowsTheGameFromTheTitleThroughALevelBackToTheMenu) {
    testing::TempAssets tmp;
    tmp.write("user.json", R"([
        {"at": 1.0, "click": "IntroCanvas/Intro1/Card/Next"}, {"at": 1.5, "click": "IntroCanvas/Intro2/Card/Next"},
        {"at": 2.0, "click": "IntroCanvas/Intro3/Card/Next"}, {"at": 2.5, "click": "IntroCanvas/Intro4/Card/Next"},
        {"at": 3.0, "click": "Canvas/Play"}, {"at": 4.5, "click": "Canvas/List/Content/Level00"},
        {"at": 300.0, "click": "TrainComplete/WinScreen/Panel/Menu"}])");
    std::string cmd = std::string(QX_BINARY) + " sim --scene PreMenu --bot --seconds 302 --prefs :memory: --script " +
                      tmp.file("user.json") + " --dump " + tmp.file("dump.json") + " >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    nlohmann::json dump = nlohmann::json::parse(std::ifstream(tmp.file("dump.json")));
    EXPECT_EQ(dump["scene"], "Menu");
    EXPECT_EQ(dump["prefs"]["QuorlexWinScene0"], 1);
}

}  // namespace
}  // namespace qx
