// The level bot plays every level at every difficulty through the child's controls; each must
// be won within the time limit for one of three seeds. Under the sanitizers a sample runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/content_check.hpp"
#include "app/level_bot.hpp"
#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "level/star_contact.hpp"
#include "platform/prefs.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/driver.hpp"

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

// The star junction's two four-way switches keep the route they take at start: every route
// they may be given must be a loop the bot can win on, through the lane that route shows.
class StarJunctionRoute : public ::testing::TestWithParam<int> {};

TEST_P(StarJunctionRoute, IsWonThroughItsOwnLane) {
    const int route = GetParam();
    testing::TempAssets tmp;
    std::filesystem::copy(QX_ASSETS_DIR, tmp.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(tmp.file("scenes/Scene12.json")));
    int hubs = 0;
    for (auto& o : scene["objects"]) {
        if (o["name"] != "Tracks") continue;
        for (auto& piece : o["children"]) {
            if (piece.value("prefab", "") != "switch4") continue;
            piece["set"][":AnimatedSwitch4way.onoff1"] = route;
            ++hubs;
        }
    }
    ASSERT_EQ(hubs, 2);
    tmp.write("scenes/Scene12.json", scene.dump());

    BotOptions o;
    o.scene = "Scene12";
    o.assets_dir = tmp.path();
    o.dump = tmp.file("end.json");
    std::string tries;
    BotResult r;
    for (o.seed = 1; o.seed <= 3; ++o.seed) {
        r = play_level(o);
        tries += r.outcome + " " + r.how + "\n";
        if (r.outcome == "won") break;
    }
    ASSERT_EQ(r.outcome, "won") << tries;
    nlohmann::json end = nlohmann::json::parse(std::ifstream(tmp.file("end.json")));
    std::map<std::string, bool> shown;
    for (const auto& go : end["objects"]) shown[go.value("path", "")] = go.value("active", false);
    for (const char* hub : {"Tracks/StarHub/Arm", "Tracks/StarGather/Arm"}) {
        for (int arm = 1; arm <= 4; ++arm) {
            std::string path = hub + std::to_string(arm);
            ASSERT_TRUE(shown.count(path)) << path;
            EXPECT_EQ(shown[path], arm == route + 1) << path;
        }
    }
}

#ifdef QX_SANITIZE
INSTANTIATE_TEST_SUITE_P(Routes, StarJunctionRoute, ::testing::Values(0));
#else
INSTANTIATE_TEST_SUITE_P(Routes, StarJunctionRoute, ::testing::Values(0, 1, 2, 3));
#endif

// The busy yard's shunters turn back many times a minute; through a whole won run every one of
// them is still in the yard at the end, and the enemy train still on its line across the loop.
TEST(BusyYard, EveryEnemyTrainIsStillOnItsOwnLineAfterAWonRun) {
    testing::TempAssets tmp;
    BotOptions o;
    o.scene = "Scene14";
#ifndef QX_SANITIZE
    o.difficulty = 4;  // the longest run
#endif
    o.dump = tmp.file("end.json");
    BotResult r = play_level(o);
    ASSERT_EQ(r.outcome, "won") << r.how;
    nlohmann::json end = nlohmann::json::parse(std::ifstream(tmp.file("end.json")));
    int seen = 0;
    for (const auto& go : end["objects"]) {
        std::string path = go.value("path", "");
        if (!path.ends_with("/EnemyLoco")) continue;
        ++seen;
        float x = go["position"][0], y = go["position"][1], z = go["position"][2];
        EXPECT_GT(y, 0) << path;
        if (path.starts_with("Yard")) {
            EXPECT_TRUE(x > -8.5f && x < 0.5f && std::fabs(z) < 41) << path << " at " << x << ", " << z;
        } else {
            EXPECT_NEAR(x, 50, 0.5f) << path << " at " << x << ", " << z;
        }
    }
    EXPECT_EQ(seen, 4);
}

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

// Plays scene with the bot (seed 2) for limit seconds from a copy of the assets in which edit
// changed the scene's file; gives what the bot traced.
std::string play_edited(const std::string& scene, double limit, const std::function<void(nlohmann::json&)>& edit,
                        BotResult& result) {
    testing::TempAssets tmp;
    std::filesystem::copy(QX_ASSETS_DIR, tmp.path(),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    const std::string file = "scenes/" + scene + ".json";
    nlohmann::json json = nlohmann::json::parse(std::ifstream(tmp.file(file)));
    edit(json);
    tmp.write(file, json.dump());
    BotOptions o;
    o.scene = scene;
    o.seed = 2;
    o.assets_dir = tmp.path();
    o.limit = limit;
    std::ostringstream trace;
    o.trace = &trace;
    result = play_level(o);
    EXPECT_TRUE(result.errors.empty()) << result.errors.front();
    return trace.str();
}

// The robot walks out only to a post it can reach and come back from within its trip: with
// every post of the robot yard moved far off the table it stays a train.
TEST(LevelBot, SendsTheRobotOnlyToAPostWithinItsWalk) {
    BotResult r;
    const std::string trace = play_edited("Scene10", 60, [](nlohmann::json& scene) {
        for (auto& o : scene["objects"]) {
            if (o["name"] != "Obstacles") continue;
            for (auto& post : o["children"]) {
                if (post.value("tag", "") == "WeaponsTargetBad") post["position"] = {300, 0, 300};
            }
        }
    }, r);
    EXPECT_EQ(trace.find("out as the robot"), std::string::npos) << trace;
}

// The train stands while the robot is out: with the fortress's tower guns reaching as far as the
// robot walks, it stays a train.
TEST(LevelBot, KeepsTheRobotInWhereAnEnemyGunReachesTheTrain) {
    int guns = 0;
    std::function<void(nlohmann::json&)> reach_far = [&](nlohmann::json& o) {
        if (o.is_object()) {
            constexpr const char* reach = "Tower/TowerBody/Turret:AimGun.closestDistance";
            if (auto set = o.find("set"); set != o.end() && set->contains(reach)) {
                (*set)[reach] = 80 * 80;
                ++guns;
            }
        }
        if (o.is_structured()) for (auto& child : o) reach_far(child);
    };
    BotResult r;
    const std::string trace = play_edited("Scene17", 90, reach_far, r);
    ASSERT_GT(guns, 0);
    EXPECT_GT(r.time, 40) << "over by " << r.how;  // well past the time it would have gone out
    EXPECT_EQ(trace.find("out as the robot"), std::string::npos) << trace;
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

// A level loaded at a difficulty and played frame by frame by the bot, at 30 frames a second.
struct BotInLevel {
    static EngineOptions options(std::uint64_t seed) {
        testing::register_all_types();
        EngineOptions eo;
        eo.prefs_path = ":memory:";
        eo.seed = seed;
        return eo;
    }
    BotInLevel(const std::string& scene, int difficulty, std::uint64_t seed = 1, std::ostream* trace = nullptr)
        : engine(options(seed)) {
        engine.prefs().set_int(keys::difficultyLevelQuorlex, difficulty);
        EXPECT_TRUE(engine.load_scene_now(scene));
        bot.emplace(engine, trace);
    }
    // Up to frames, until done or the level is over.
    void play(int frames, const std::function<bool()>& done) {
        for (int f = 0; f < frames && !done() && !(driver && driver->FinishUpBool); ++f) {
            bot->step();
            engine.tick(1.0f / 30);
            if (GameObject* loco = driver ? nullptr : engine.find_with_tag(tags::GoodTrain))
                driver = loco->get_component<Driver>();
        }
    }
    // The first pickup placed, once there is one.
    StarContact* first_pickup() {
        StarContact* pickup = nullptr;
        play(90, [&] {
            for (StarContact* c : engine.find_objects_of_type<StarContact>()) {
                if (c->game_object().active_in_hierarchy()) pickup = c;
            }
            return pickup != nullptr;
        });
        return pickup;
    }

    Engine engine;
    std::optional<LevelBot> bot;
    Driver* driver = nullptr;
};

// A skull guard shows a three-way switch straight without moving its cycle on: from there the
// left arm is four taps away, and the bot must still find the pickup in the spur behind it.
TEST(LevelBot, TapsRoundAThreeWaySwitchAGuardSetStraight) {
    BotInLevel level("Scene6", 0);
    Engine& engine = level.engine;
    // The level's one pickup, once it is there, moved into the spur 10 m before its buffer stop.
    StarContact* pickup = level.first_pickup();
    ASSERT_NE(pickup, nullptr);
    const Transform& stop = engine.find("Tracks/HillSwitchStopLeft")->transform();
    const glm::vec3 in_spur = stop.position() - stop.forward() * 10.0f;
    pickup->transform().set_position(in_spur);
    auto& sw = *engine.find("Tracks/HillSwitch")->get_component<AnimatedSwitch3way>();
    while (sw.onoff1 != 2) sw.Switcher();  // the left arm shown, straight next
    sw.RedSwitcher();                      // straight now, as a guard leaves it

    Ref<GameObject> taken_from(&pickup->game_object());
    auto taken = [&] { return !taken_from || taken_from->get_component<StarContact>()->Lift; };
    level.play(30 * 60, taken);
    EXPECT_TRUE(taken()) << "the pickup in the spur is still there at " << engine.time().time() << " s";
    EXPECT_TRUE(level.bot->problems().empty()) << level.bot->problems().front();
}

// A pickup 4 m before an open end lies inside the distance the bot keeps from one at full speed:
// it creeps up to it instead of turning there and coming back for ever.
TEST(LevelBot, CreepsUpToAPickupJustBeforeAnOpenEnd) {
    BotInLevel level("Scene18", 0);
    StarContact* pickup = level.first_pickup();
    ASSERT_NE(pickup, nullptr);
    // The open spur of the north switch runs 30 m west from its start.
    const Transform& spur = level.engine.find("Tracks/Track20")->transform();
    pickup->transform().set_position(spur.position() + spur.forward() * 26.0f);
    Ref<GameObject> taken_from(&pickup->game_object());
    auto taken = [&] { return !taken_from || taken_from->get_component<StarContact>()->Lift; };
    level.play(30 * 240, taken);
    EXPECT_TRUE(taken()) << "the pickup before the open end is still there at " << level.engine.time().time() << " s";
    ASSERT_NE(level.driver, nullptr);
    EXPECT_FALSE(level.driver->FinishUpBool) << "the level ended";
}

// The robot's trip switches the driver off and on again; the wagons must still be kept upright
// afterwards, as before it (they used to roll on their rails from then on and tip off a curve).
TEST(LevelBot, TheTrainsWagonsStayUprightAfterARobotTrip) {
    std::ostringstream trace;
    BotInLevel level("Scene17", 2, 1, &trace);
    bool back = false;
    float worst_roll = 0;
    level.play(30 * 150, [&] {
        Driver* d = level.driver;
        back |= d && d->is_active_and_enabled() && d->trainspeed != 0 &&
                trace.str().find("out as the robot") != std::string::npos;
        if (!back) return false;
        for (const Ref<Rigidbody>& body : d->TrailersPositive) {
            if (!body) continue;
            worst_roll = std::max(worst_roll, std::fabs(std::remainder(body->transform().euler_angles().z, 360.0f)));
        }
        return false;
    });
    ASSERT_TRUE(back) << "no robot trip and back within 150 s";
    EXPECT_LT(worst_roll, 2) << "a body of the train rolled by " << worst_roll << " degrees";
    EXPECT_FALSE(level.driver->FinishUpBool) << "the level ended within 150 s";
}

}  // namespace
}  // namespace qx
