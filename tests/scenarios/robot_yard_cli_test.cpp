// "RobotYard" played through `quorlex sim` as a child would: start the train, turn it into the
// robot, tap the ground to walk it away, tap home to bring it back, and drive the train again.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "temp_assets.hpp"

namespace {

using nlohmann::json;

// Gives a pointer into dump, or null without recording a failure. Most callers dereference it at
// once, so their paths must exist in the dump.
const json* find(const json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return &o;
    }
    return nullptr;
}

// Like find, it returns null silently, and its result lives only as long as the dump it points
// into.
const json* component(const json& object, const std::string& type) {
    for (const auto& c : object["components"]) {
        if (c["type"] == type) return &c;
    }
    return nullptr;
}

// Preferences stay in memory, so nothing carries over from one run to the next. The screen size is
// fixed because the scripts tap at pixel positions; another size would make the same taps hit
// other ground.
json run(const qx::testing::TempAssets& tmp, const std::string& script, double seconds) {
    tmp.write("script.json", script);
    const std::string cmd = std::string(QX_BINARY) + " sim --scene RobotYard --prefs :memory: --screen 1280x720 --seconds " +
                            std::to_string(seconds) + " --script " + tmp.file("script.json") + " --dump " + tmp.file("dump.json") +
                            " > " + tmp.file("out.txt") + " 2>&1";
    // On failure the program's captured output is added to the message. The check does not stop
    // the function, but parse throws if no dump was written, which ends the test as well.
    EXPECT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0) << std::ifstream(tmp.file("out.txt")).rdbuf();
    return json::parse(std::ifstream(tmp.file("dump.json")));
}

// The shared opening, without brackets or a trailing comma, so that a test can close the list or
// append more steps. It starts the train, sets its speed, releases the robot at 4.0 and taps the
// ground at 7.0.
constexpr const char* release = R"(
    {"at": 1.0, "click": "TrainComplete/BUTTONS/ButtonPlay"},
    {"at": 1.5, "slider": "TrainComplete/BUTTONS/Speed", "value": 6},
    {"at": 4.0, "click": "TrainComplete/Train/BotTrain/RobotButtons/ReleaseButton"},
    {"at": 7.0, "tap": [940, 330]})";

TEST(RobotYardThroughSim, TheRobotWalksToTheTouchedGround) {
    qx::testing::TempAssets tmp;
    // Ending at 12 leaves the robot five seconds to walk after the tap at 7.0.
    const json dump = run(tmp, std::string("[") + release + "]", 12);
    const json& bot = *find(dump, "TrainComplete/Train/BotTrain/TrainBott");
    EXPECT_EQ(bot["active"], true);
    EXPECT_EQ((*find(dump, "TrainComplete/Train/BotTrain/TrainModel"))["active"], false) << "the train is hidden";
    EXPECT_EQ((*component(*find(dump, "TrainComplete/Train"), "Driver"))["enabled"], false);
    const json& ctl = (*component(bot, "TrainBotController"))["fields"];
    EXPECT_EQ(ctl["outside"], true) << "it stands outside its home area";
    EXPECT_EQ((*component(*find(dump, "TrainComplete/Train/BotTrain/RobotButtons/ReleaseButton"), "Button"))["fields"]["interactable"], false);
    // Where the finger touched the ground, as the robot logged it, is where it stands now.
    std::string hit;
    // Keeps the last log line that starts with a bracket, so a later line of that form would
    // replace the touched point.
    for (const auto& l : dump["log"]) {
        if (l["text"].get<std::string>().starts_with("(")) hit = l["text"];
    }
    ASSERT_FALSE(hit.empty());
    float x = 0, y = 0, z = 0;
    // All three numbers must be read, or the comparison below would run on the zeros set above.
    ASSERT_EQ(std::sscanf(hit.c_str(), "(%f, %f, %f)", &x, &y, &z), 3);
    // Distance over the ground only; height is left out. Being off by 0.5 in x and 0.6 in z gives
    // about 0.78 and still passes.
    EXPECT_LT(std::hypot(bot["position"][0].get<float>() - x, bot["position"][2].get<float>() - z), 0.8f);
}

TEST(RobotYardThroughSim, WalkedHomeItTurnsBackIntoTheTrainWhichDrivesAgain) {
    qx::testing::TempAssets tmp;
    // Continues the shared opening: the tap at 13.0 sends the robot home, and the six seconds
    // before the slider moves are its time to arrive and change back.
    const json dump = run(tmp, std::string("[") + release + R"(,
        {"at": 13.0, "tap": [330, 395]},
        {"at": 19.0, "slider": "TrainComplete/BUTTONS/Speed", "value": 8}])", 24);
    EXPECT_EQ((*find(dump, "TrainComplete/Train/BotTrain/TrainBott"))["active"], false);
    EXPECT_EQ((*find(dump, "TrainComplete/Train/BotTrain/TransformerBot"))["active"], false);
    EXPECT_EQ((*find(dump, "TrainComplete/Train/BotTrain/TrainModel"))["active"], true);
    const json& train = *find(dump, "TrainComplete/Train");
    const json& driver = *component(train, "Driver");
    EXPECT_EQ(driver["enabled"], true);
    EXPECT_EQ(driver["fields"]["cutGUI"], false);
    EXPECT_FLOAT_EQ(driver["fields"]["trainspeed"].get<float>(), 8);
    // The position stored by TrainBotRelease serves as the starting point for measuring how far
    // the train has driven since.
    const json& home = (*component(*find(dump, "TrainComplete/Train/BotTrain"), "TrainBotRelease"))["fields"]["transformPosition"];
    // A straight line between two points, not the way along the track. Five seconds at 8 m/s make
    // at most 40 m of track, and curves shorten the straight line, hence the much lower limit of
    // 15.
    const float moved = std::hypot(train["position"][0].get<float>() - home[0].get<float>(),
                                   train["position"][2].get<float>() - home[2].get<float>());
    EXPECT_GT(moved, 15) << "5 s at 8 m/s from where it became the robot";
    EXPECT_EQ((*component(*find(dump, "TrainComplete/BUTTONS/Speed"), "Slider"))["fields"]["interactable"], true);
    EXPECT_EQ((*component(*find(dump, "TrainComplete/Train/BotTrain/RobotButtons/ReleaseButton"), "Button"))["fields"]["interactable"], true)
        << "ready to become the robot again";
}

}  // namespace
