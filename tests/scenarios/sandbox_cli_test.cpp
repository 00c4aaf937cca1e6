// The Sandbox played through `quorlex sim` as a script taps it: the start button, the speed
// control and the switch button.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <memory>

#include <nlohmann/json.hpp>

#include "platform/prefs.hpp"
#include "temp_assets.hpp"

namespace sandbox_cli {
namespace {

// Returns only the exit code and discards the output, so whatever a test wants to inspect must
// come from a --dump file. Without a second argument the preferences live in memory and each run
// starts with none stored.
int sim(const std::string& args, const std::string& prefs = ":memory:") {
    std::string cmd = std::string(QX_BINARY) + " sim --scene Sandbox --prefs " + prefs + " " + args + " >/dev/null 2>&1";
    return WEXITSTATUS(std::system(cmd.c_str()));
}

// The result points into dump, which must outlive it; null means that no object has this path.
const nlohmann::json* find(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return &o;
    }
    return nullptr;
}

// Skips the component's own entries, such as enabled, and returns its fields. Null means the
// object has no component of that type.
const nlohmann::json* fields(const nlohmann::json& object, const std::string& type) {
    for (const auto& c : object["components"]) {
        if (c["type"] == type) return &c["fields"];
    }
    return nullptr;
}

TEST(SandboxThroughSim, TapsStartTheTrainSetItsSpeedAndFlipTheSwitches) {
    qx::testing::TempAssets tmp;
    tmp.write("script.json", R"([
        {"at": 1.0, "click": "TrainComplete/BUTTONS/ButtonPlay"},
        {"at": 2.0, "slider": "TrainComplete/BUTTONS/Speed", "value": 8},
        {"at": 20.0, "click": "TrainComplete/BUTTONS/ButtonRight"}])");
    // A difficulty without a star quota keeps the level going however many pickups it takes.
    {
        // Written to the same file that is passed to sim below. The temporary Prefs is gone at the
        // end of the statement, before the other process opens the file.
        qx::Log log;
        qx::Prefs(log, tmp.file("prefs.sqlite3")).set_int("difficultyLevelQuorlex", 5);
    }
    // An ASSERT, because without a successful run there is no dump worth parsing. The run ends one
    // second after the last tap at 20.0.
    ASSERT_EQ(sim("--seconds 21 --script " + tmp.file("script.json") + " --dump " + tmp.file("dump.json"), tmp.file("prefs.sqlite3")), 0);
    nlohmann::json dump = nlohmann::json::parse(std::ifstream(tmp.file("dump.json")));

    const auto* train = find(dump, "TrainComplete/Train");
    ASSERT_NE(train, nullptr);
    const auto* driver = fields(*train, "Driver");
    ASSERT_NE(driver, nullptr);
    // This field, like the speed below, is read from the end of the run, so it shows the state
    // that lasted and not a passing one.
    EXPECT_EQ((*driver)["operate"], true) << "the start button handed the train to the speed control";
    EXPECT_FLOAT_EQ((*driver)["trainspeed"].get<float>(), 8);
    // The wagons it started with keep their gaps; those that pickups added are still closing up.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR((*driver)["GapsPositive"][i].get<float>(), 6, 0.6f);
    EXPECT_EQ((*find(dump, "TrainComplete/BUTTONS/ButtonPlay"))["active"], false);
    EXPECT_EQ((*find(dump, "TrainComplete/BUTTONS/Speed"))["active"], true);
    // The second tap turned the switch button's face back and flipped the siding switch.
    EXPECT_EQ((*find(dump, "TrainComplete/BUTTONS/ButtonLeft"))["active"], true);
    EXPECT_EQ((*find(dump, "TrainComplete/BUTTONS/ButtonRight"))["active"], false);
    EXPECT_EQ((*find(dump, "Tracks/SidingSwitch/Arm2"))["active"], true);
    // A position along x, not a distance driven: it shows where on the loop the train is after 21
    // s.
    EXPECT_GT((*train)["position"][0].get<float>(), 35) << "it went round to the far straight";
}

TEST(SandboxThroughSim, AFullStarRowPlaysTheFinaleAndReturnsToTheMenuTenSecondsLater) {
    qx::testing::TempAssets tmp;
    // The speed is set before the stars come in, so the train is moving when the finale has to
    // brake it. The five AddScore calls at 1.0 fill the row in one go.
    tmp.write("script.json", R"([
        {"at": 0.5, "click": "TrainComplete/BUTTONS/ButtonPlay"},
        {"at": 0.8, "slider": "TrainComplete/BUTTONS/Speed", "value": 6},
        {"at": 1.0, "call": "TrainComplete/Scorer:Scorer.AddScore"},
        {"at": 1.0, "call": "TrainComplete/Scorer:Scorer.AddScore"},
        {"at": 1.0, "call": "TrainComplete/Scorer:Scorer.AddScore"},
        {"at": 1.0, "call": "TrainComplete/Scorer:Scorer.AddScore"},
        {"at": 1.0, "call": "TrainComplete/Scorer:Scorer.AddScore"}])");
    // A dump shows only the end of a run, so the moment of return is bracketed by two runs. The
    // row fills at 1.0 and the menu is due ten seconds later, at about 11.0: this run stops just
    // before, the second just after.
    ASSERT_EQ(sim("--seconds 10.9 --script " + tmp.file("script.json") + " --dump " + tmp.file("before.json")), 0);
    nlohmann::json before = nlohmann::json::parse(std::ifstream(tmp.file("before.json")));
    EXPECT_EQ(before["scene"], "Sandbox") << "still playing the finale";
    const auto* scorer = fields(*find(before, "TrainComplete/Scorer"), "Scorer");
    ASSERT_NE(scorer, nullptr);
    // One for each AddScore call in the script.
    EXPECT_EQ((*scorer)["Counter"], 5);
    EXPECT_LT((*scorer)["IntervalMax"].get<float>(), 60) << "the row blinks ever faster";
    EXPECT_EQ((*fields(*find(before, "TrainComplete/Train"), "Driver"))["cutGUI"], true) << "the train brakes to a stand";
    EXPECT_EQ((*fields(*find(before, "EnemyTrain/EnemyLoco"), "DriverDeathTrain"))["cutGUI"], true) << "the enemy train halts";

    // Plays the same script again from the beginning; it does not continue the first run.
    ASSERT_EQ(sim("--seconds 11.2 --script " + tmp.file("script.json") + " --dump " + tmp.file("after.json")), 0);
    nlohmann::json after = nlohmann::json::parse(std::ifstream(tmp.file("after.json")));
    EXPECT_EQ(after["scene"], "Menu");
}

}  // namespace
}  // namespace sandbox_cli
