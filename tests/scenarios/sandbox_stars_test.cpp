// The Sandbox as a small level won by stars: through `quorlex sim` at every difficulty, with a
// script that only taps the start button, sets the speed and uses the switch button; and the
// coin balance surviving a hard kill right after a pickup.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "app/script.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"
#include "trains/driver.hpp"

namespace sandbox_stars {
namespace {

// Start, full speed ahead, and a double tap of the switch button while the train is on the far
// side, which leaves every route as it was.
constexpr const char* drive = R"([
    {"at": 1.0, "click": "TrainComplete/BUTTONS/ButtonPlay"},
    {"at": 2.0, "slider": "TrainComplete/BUTTONS/Speed", "value": 10},
    {"at": 10.0, "click": "TrainComplete/BUTTONS/ButtonRight"},
    {"at": 10.5, "click": "TrainComplete/BUTTONS/ButtonLeft"}])";

const nlohmann::json& component(const nlohmann::json& dump, const std::string& type) {
    for (const auto& o : dump["objects"]) {
        for (const auto& c : o["components"]) {
            if (c["type"] == type) return c["fields"];
        }
    }
    static const nlohmann::json none;
    return none;
}

bool active(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"]) {
        if (o["path"] == path) return o["active"];
    }
    return false;
}

TEST(SandboxStars, WonByStarsAtEveryDifficultyWithTheBalanceAndTheWinStored) {
    qx::testing::TempAssets tmp;
    tmp.write("drive.json", drive);
    for (int difficulty = 0; difficulty <= 4; ++difficulty) {
        SCOPED_TRACE("difficulty " + std::to_string(difficulty));
        const std::string store = tmp.file("prefs" + std::to_string(difficulty) + ".sqlite3");
        {
            qx::Log log;
            qx::Prefs prefs(log, store);
            prefs.set_int("difficultyLevelQuorlex", difficulty);
            prefs.set_int("QuorlexWealthStatus", 40);
        }
        const std::string cmd = std::string(QX_BINARY) + " sim --scene Sandbox --seconds 32 --prefs " + store +
                                " --script " + tmp.file("drive.json") + " --dump " + tmp.file("dump.json") + " >/dev/null 2>&1";
        ASSERT_EQ(WEXITSTATUS(std::system(cmd.c_str())), 0);
        const nlohmann::json dump = nlohmann::json::parse(std::ifstream(tmp.file("dump.json")));

        const nlohmann::json& tally = component(dump, "EnemyMoniter");
        const nlohmann::json& driver = component(dump, "Driver");
        EXPECT_EQ(tally["DifficultyLevel"], difficulty);
        EXPECT_EQ(tally["StarsQuantity"], qx::star_quota(difficulty)) << "the quota is met and not passed";
        const int taken = driver["Counter"];
        EXPECT_GE(taken, qx::star_quota(difficulty)) << "each pickup taken added a wagon";
        EXPECT_TRUE(active(dump, "TrainComplete/WinScreen")) << "the win screen of the level ending";
        EXPECT_FALSE(active(dump, "TrainComplete/LoseScreen"));
        EXPECT_EQ(dump["time_scale"], 0.0) << "game time has run down";
        EXPECT_TRUE(active(dump, "Tracks/SidingSwitch/Arm1")) << "the double tap left the route as it was";

        qx::Log log;
        qx::Prefs reopened(log, store);
        EXPECT_EQ(reopened.get_int("QuorlexWealthStatus"), 40 + 5 * taken) << "5 coins a pickup, kept on disk";
        EXPECT_EQ(reopened.get_int("QuorlexWinSandbox"), 1);
        EXPECT_EQ(dump["prefs"]["QuorlexWealthStatus"], 40 + 5 * taken);
    }
}

// The game in a child process reports each pickup through a pipe the moment the tally has it
// and runs on; the parent kills it at once and reads the store the child was writing.
TEST(SandboxStars, TheBalanceSurvivesAHardKillRightAfterAPickup) {
    qx::testing::TempAssets tmp;
    const std::string store = tmp.file("prefs.sqlite3");
    {
        qx::Log log;
        qx::Prefs(log, store).set_int("QuorlexWealthStatus", 12);
    }
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(report[0]);
        qx::testing::register_all_types();
        qx::EngineOptions options;
        options.prefs_path = store;
        qx::Engine engine(options);
        if (!engine.load_scene_now("Sandbox")) _exit(2);
        qx::Script script;
        std::string error;
        if (!script.parse(drive, "drive", error)) _exit(3);
        auto* tally = engine.find("LevelTally")->get_component<qx::EnemyMoniter>();
        engine.tick(1.0f / 60);  // the tally loads the balance on its first frame
        int reported = tally->startingWealth;
        for (long f = 1; f < 60 * 120; ++f) {
            if (!script.run_due(engine, static_cast<double>(f) / 60, error)) _exit(4);
            engine.tick(1.0f / 60);
            if (tally->startingWealth != reported) {
                reported = tally->startingWealth;
                if (write(report[1], &reported, sizeof reported) != sizeof reported) _exit(5);
            }
        }
        _exit(0);
    }
    close(report[1]);
    int balance = 0;
    ASSERT_EQ(read(report[0], &balance, sizeof balance), static_cast<ssize_t>(sizeof balance)) << "no pickup reported";
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(report[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(balance, 17);

    qx::Log log;
    qx::Prefs reopened(log, store);
    EXPECT_GE(reopened.get_int("QuorlexWealthStatus"), balance);
    EXPECT_EQ(log.count(qx::LogLevel::warning) + log.count(qx::LogLevel::error), 0u) << "the store opens clean";
}

}  // namespace
}  // namespace sandbox_stars
