// The Battle through `quorlex sim`: the same seed and script give the same battle.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "temp_assets.hpp"

namespace {

int sim(const std::string& args) {
    std::string cmd = std::string(QX_BINARY) + " sim --scene Battle " + args + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
}

std::string read(const std::string& file) {
    std::ostringstream s;
    s << std::ifstream(file).rdbuf();
    return s.str();
}

TEST(BattleThroughSim, TheSameSeedAndScriptGiveTheSameBattle) {
    qx::testing::TempAssets tmp;
    tmp.write("drive.json", R"([
        {"at": 1.0, "click": "TrainComplete/BUTTONS/ButtonPlay"},
        {"at": 2.0, "slider": "TrainComplete/BUTTONS/Speed", "value": 7}])");
    const std::string run = "--prefs :memory: --seed 7 --seconds 75 --script " + tmp.file("drive.json") + " --dump ";
    ASSERT_EQ(sim(run + tmp.file("a.json")), 0);
    ASSERT_EQ(sim(run + tmp.file("b.json")), 0);
    const std::string a = read(tmp.file("a.json"));
    EXPECT_EQ(a, read(tmp.file("b.json")));

    // And it was a battle: coins were earned and pooled shots were in flight.
    const nlohmann::json dump = nlohmann::json::parse(a);
    EXPECT_GT(dump["prefs"].value("QuorlexWealthStatus", 0), 0);
    int copies = 0;
    for (const auto& o : dump["objects"]) {
        if (o["path"].get<std::string>().starts_with("TrainComplete/BulletPooler/bullet pool/")) ++copies;
    }
    EXPECT_GE(copies, 5);
}

}  // namespace
