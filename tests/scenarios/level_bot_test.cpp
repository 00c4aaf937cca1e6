// The level bot plays every level at every difficulty through the child's controls; each must
// be won within the time limit for one of three seeds. Under the sanitizers a sample runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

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

// As a new user: the title's introduction, the menu, level 0 played by the bot to its win, the
// win screen's menu button, and the menu again, with level 0 won.
TEST(LevelBot, FollowsTheGameFromTheTitleThroughALevelBackToTheMenu) {
    testing::TempAssets tmp;
    tmp.write("user.json", R"([
        {"at": 1.0, "click": "IntroCanvas/Intro1/Card/Next"}, {"at": 1.5, "click": "IntroCanvas/Intro2/Card/Next"},
        {"at": 2.0, "click": "IntroCanvas/Intro3/Card/Next"}, {"at": 2.5, "click": "IntroCanvas/Intro4/Card/Next"},
        {"at": 3.0, "click": "Canvas/Play"}, {"at": 4.5, "click": "Canvas/List/Content/Level00"},
        {"at": 150.0, "click": "TrainComplete/WinScreen/Panel/Menu"}])");
    std::string cmd = std::string(QX_BINARY) + " sim --scene PreMenu --bot --seconds 152 --prefs :memory: --script " +
                      tmp.file("user.json") + " --dump " + tmp.file("dump.json") + " >/dev/null 2>&1";
    ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
    nlohmann::json dump = nlohmann::json::parse(std::ifstream(tmp.file("dump.json")));
    EXPECT_EQ(dump["scene"], "Menu");
    EXPECT_EQ(dump["prefs"]["QuorlexWinScene0"], 1);
}

// The robot walks out only to a post it can reach and come back from within its trip: with
// every post of the robot yard moved far off the table it stays a train.
TEST(LevelBot, SendsTheRobotOnlyToAPostWithinItsWalk) {
    testing::TempAssets tmp;
    std::filesystem::copy(QX_ASSETS_DIR, tmp.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(tmp.file("scenes/Scene10.json")));
    for (auto& o : scene["objects"]) {
        if (o["name"] != "Obstacles") continue;
        for (auto& post : o["children"]) {
            if (post.value("tag", "") == "WeaponsTargetBad") post["position"] = {300, 0, 300};
        }
    }
    tmp.write("scenes/Scene10.json", scene.dump());
    BotOptions o;
    o.scene = "Scene10";
    o.seed = 2;
    o.assets_dir = tmp.path();
    o.limit = 60;
    std::ostringstream trace;
    o.trace = &trace;
    BotResult r = play_level(o);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_EQ(trace.str().find("out as the robot"), std::string::npos) << trace.str();
}

// The weapons of the weapon levels are a real threat: within the given play the bot's train
// takes damage from them (nothing else hurts a hit target). And in the robot fortress, where
// the towers outrange the train's guns, the robot takes one.
struct Threat {
    std::string scene;
    double seconds;
};
void PrintTo(const Threat& t, std::ostream* os) { *os << t.scene; }

class WeaponLevel : public ::testing::TestWithParam<Threat> {};

nlohmann::json play_and_dump(const std::string& scene, double seconds, const std::string& file, const std::string& assets = "") {
    BotOptions o;
    o.scene = scene;
    o.limit = seconds;
    o.dump = file;
    o.assets_dir = assets;
    BotResult r = play_level(o);
    EXPECT_TRUE(r.errors.empty()) << r.errors.front();
    EXPECT_NE(r.outcome, "lost") << scene << " lost by " << r.how;
    return nlohmann::json::parse(std::ifstream(file));
}

// Hit points the bodies of the player's train have lost, wagons still waiting to join aside.
int damage(const nlohmann::json& state) {
    int lost = 0;
    for (const auto& o : state["objects"]) {
        for (const auto& c : o["components"]) {
            if (c.value("type", "") != "Health" || !c["fields"].value("isFriendly", false)) continue;
            const int initial = c["fields"]["initialHealthValue"].get<int>();
            if (initial > 0) lost += std::max(0, initial - c["fields"]["HealthValue"].get<int>());
        }
    }
    return lost;
}

TEST_P(WeaponLevel, HurtsTheTrain) {
    const Threat& t = GetParam();
    testing::TempAssets tmp;
    EXPECT_GT(damage(play_and_dump(t.scene, t.seconds, tmp.file("state.json"))), 0)
        << "no body of the train hurt after " << t.seconds << " s";
}

// The shield field's lesson: the same minute without a force-field charge costs the train more
// than twice the damage.
TEST(WeaponLevel, TheShieldFieldsChargesAnswerItsGuns) {
    testing::TempAssets tmp;
    std::filesystem::copy(QX_ASSETS_DIR, tmp.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const int shielded = damage(play_and_dump("Scene7", 60, tmp.file("shielded.json"), tmp.path()));
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(tmp.file("scenes/Scene7.json")));
    auto& objects = scene["objects"];
    for (auto it = objects.begin(); it != objects.end();) {
        it = it->value("prefab", "") == "forcefield_pickup" ? objects.erase(it) : it + 1;
    }
    for (auto& o : objects) {
        if (o["name"] != "TrainComplete") continue;
        auto& kinds = o["set"]["Instantiator:instantiation1.Stars"];
        for (auto& kind : kinds) {
            if (kind["ref"] == "PickupTemplates/ForceFieldPickup") kind["ref"] = "PickupTemplates/StarPickup";
        }
    }
    tmp.write("scenes/Scene7.json", scene.dump());
    const int bare = damage(play_and_dump("Scene7", 60, tmp.file("bare.json"), tmp.path()));
    EXPECT_GT(bare, 2 * shielded) << "with charges " << shielded << ", without " << bare;
}

INSTANTIATE_TEST_SUITE_P(Levels, WeaponLevel,
                         ::testing::Values(Threat{"Scene7", 60}, Threat{"Scene9", 180}, Threat{"Scene13", 60}, Threat{"Scene19", 60}),
                         [](const auto& info) { return info.param.scene; });

TEST(WeaponLevel, TheRobotTakesATowerOfTheFortress) {
    testing::TempAssets tmp;
    nlohmann::json state = play_and_dump("Scene17", 80, tmp.file("state.json"));
    bool destroyed = false;
    for (const auto& line : state["log"]) destroyed |= line.value("text", "").starts_with("indexnumber=");
    EXPECT_TRUE(destroyed) << "no tower destroyed in 80 s";
}

}  // namespace
}  // namespace qx
