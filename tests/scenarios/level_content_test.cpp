// The content check over the game's own scenes, and over a level copy broken on purpose.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/content_check.hpp"
#include "platform/scene_list.hpp"
#include "temp_assets.hpp"

namespace qx {
namespace {

// Also runs while gtest registers the cases of EveryScene, outside a test body. A scene added to
// the list is therefore checked with no change here.
std::vector<std::string> scene_list() {
    SceneList list;
    std::string error;
    EXPECT_TRUE(list.load(std::string(QX_ASSETS_DIR) + "/scene_list.json", error)) << error;
    return list.names();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

class EveryScene : public ::testing::TestWithParam<std::string> {};

TEST_P(EveryScene, HoldsWhatTheGameLooksFor) {
    std::vector<std::string> problems = check_scene(QX_ASSETS_DIR, GetParam());
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// The scene's name becomes the end of the test's name, so names on the list must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(SceneList, EveryScene, ::testing::ValuesIn(scene_list()),
                         [](const auto& info) { return info.param; });

TEST(ContentCheck, TheCommandLineSaysWhatIsWrongAndFailsForIt) {
    // Appends to out, with stderr merged in so that a message is caught on either stream. The
    // result is the exit status, or -1 if the command could not be started.
    auto run = [](const std::string& args, std::string& out) {
        FILE* p = popen((std::string(QX_BINARY) + " check " + args + " 2>&1").c_str(), "r");
        char buf[512];
        while (p && fgets(buf, sizeof buf, p)) out += buf;
        return p ? WEXITSTATUS(pclose(p)) : -1;
    };
    std::string good, bad;
    EXPECT_EQ(run("--scene Scene0", good), 0) << good;
    EXPECT_NE(good.find("check: 0 problems"), std::string::npos) << good;
    // Scene0 adds no problem and Scene99 adds one, so the total is 1 and so is the exit status.
    EXPECT_EQ(run("--scene Scene0 --scene Scene99", bad), 1) << bad;
    EXPECT_NE(bad.find("Scene99.json: no such file for the scene \"Scene99\""), std::string::npos) << bad;
    // The newline is part of the match: it pins the singular, which "1 problems" would fail.
    EXPECT_NE(bad.find("check: 1 problem\n"), std::string::npos) << bad;
}

TEST(ContentCheck, TheLevelsStandInOrderOnTheSceneList) {
    testing::TempAssets tmp;
    std::vector<std::string> names = scene_list();
    // Needs at least three names. Scene0 belongs at index 1, so after the swap it is found at 2
    // and Scene1 at 1.
    std::swap(names[1], names[2]);  // Scene1 before Scene0
    tmp.write("scene_list.json", nlohmann::json(names).dump());
    std::vector<std::string> problems = check_all_scenes(tmp.path());
    // Further problems may follow, but the two about order must come first. The assertion stops
    // the test before the indexing below could run past the end.
    ASSERT_GE(problems.size(), 2u);
    EXPECT_NE(problems[0].find("scene_list.json: \"Scene0\" must stand at index 1 (found at 2)"), std::string::npos)
        << problems[0];
    EXPECT_NE(problems[1].find("\"Scene1\" must stand at index 2 (found at 1)"), std::string::npos) << problems[1];
}

// A copy of the game's assets with Scene0 changed by edit.
class BrokenLevel : public ::testing::Test {
protected:
    // Edits are made to the parsed scene in memory; the file in the copy stays as it was until
    // check() writes it.
    BrokenLevel() {
        std::filesystem::copy(QX_ASSETS_DIR, tmp.path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        std::ifstream in(tmp.file("scenes/Scene0.json"));
        scene = nlohmann::json::parse(in);
    }
    // The reference points into scene, so a change through it reaches the next check(). Adding or
    // removing top-level objects can invalidate it.
    nlohmann::json& object(const std::string& name) {
        for (auto& o : scene["objects"]) {
            if (o["name"] == name) return o;
        }
        ADD_FAILURE() << "Scene0 has no top-level " << name;
        // The test has already failed here; the whole scene only serves as something valid to
        // refer to.
        return scene;
    }
    void remove(const std::string& name) {
        auto& objects = scene["objects"];
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            if ((*it)["name"] == name) {
                // Erasing invalidates the iterator, so the loop must end here. Only the first
                // object of that name goes.
                objects.erase(it);
                return;
            }
        }
        ADD_FAILURE() << "Scene0 has no top-level " << name;
    }
    // Writes the edited scene before checking it, so edits have to come before the call.
    std::vector<std::string> check() {
        tmp.write("scenes/Scene0.json", scene.dump());
        return check_scene(tmp.path(), "Scene0");
    }
    // One message containing the text is enough; other problems caused by the same edit do not
    // matter.
    bool reported(const std::vector<std::string>& problems, const std::string& text) {
        for (const std::string& p : problems) {
            if (p.find(text) != std::string::npos) return true;
        }
        return false;
    }

    testing::TempAssets tmp;
    nlohmann::json scene;
};

// The baseline for the tests below: parsing and dumping the scene adds no problem by itself, so
// what they find comes from their edit.
TEST_F(BrokenLevel, TheUntouchedCopyPasses) {
    std::vector<std::string> problems = check();
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

struct RemovedCase {
    const char* object;    // a top-level object of Scene0
    const char* expected;  // part of the message, after the file name
};

// BrokenLevel is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RemovedObject : public BrokenLevel, public ::testing::WithParamInterface<RemovedCase> {};

TEST_P(RemovedObject, IsNamedWithTheFile) {
    remove(GetParam().object);
    std::vector<std::string> problems = check();
    EXPECT_TRUE(reported(problems, tmp.file("scenes/Scene0.json") + ": " + GetParam().expected))
        << GetParam().expected << "\nnot in\n" << joined(problems);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemovedObject,
    ::testing::Values(
        RemovedCase{"CameraRig", "no object tagged \"MainCamera\" (the main camera)"},
        // The camera follows the train: without it the scene does not even load.
        RemovedCase{"TrainComplete", "CameraRig/MainCamera: CarSmoothFollow."}));

TEST_F(BrokenLevel, AFourWaySwitchWithoutAnArmIsNamed) {
    // The nested pairs become JSON objects. The key has nothing before its colon, so it addresses
    // the component on Hub itself, and the null leaves its Arm3 empty.
    scene["objects"].push_back({{"prefab", "switch4"}, {"name", "Hub"},
                                {"set", {{":AnimatedSwitch4way.Arm3", nullptr}}}});
    std::vector<std::string> problems = check();
    EXPECT_TRUE(reported(problems, tmp.file("scenes/Scene0.json") + ": Hub: AnimatedSwitch4way.Arm3: not set"))
        << joined(problems);
}

struct FieldCase {
    const char* set;         // a "set" key on the player's train
    // Held as JSON so that a case can give null, an empty array or a list of numbers.
    nlohmann::json value;
    const char* expected;    // part of the message
};

class BrokenField : public BrokenLevel, public ::testing::WithParamInterface<FieldCase> {};

TEST_P(BrokenField, IsNamedWithItsObjectPath) {
    nlohmann::json& train = object("TrainComplete");
    // Replaces the key's value or creates the key. Before the colon stands the child's path under
    // TrainComplete, after it the component and field, as the expected messages show.
    train["set"][GetParam().set] = GetParam().value;
    std::vector<std::string> problems = check();
    EXPECT_TRUE(reported(problems, tmp.file("scenes/Scene0.json") + ": " + GetParam().expected))
        << GetParam().expected << "\nnot in\n" << joined(problems);
}

// The {6, 6} becomes an array of two numbers: the gaps shrink to 2 while the trailers keep their 4
// entries, and the message must give both counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenField,
    ::testing::Values(
        FieldCase{"Train:Driver.Applauses", nlohmann::json::array(),
                  "TrainComplete/Train: Driver.Applauses: 0 entries, needs at least 1"},
        FieldCase{"Train:Driver.GapsPositive", {6, 6},
                  "TrainComplete/Train: Driver.TrailersPositive has 4 entries and GapsPositive 2"},
        FieldCase{"Train:Driver.Continue_UI_win", nullptr, "TrainComplete/Train: Driver.Continue_UI_win: not set"},
        FieldCase{"Scorer:Scorer.applause", nlohmann::json::array(),
                  "TrainComplete/Scorer: Scorer.applause: 0 entries, needs at least 1"},
        FieldCase{"BUTTONS:SwitchSender1.SliderObject", nullptr,
                  "TrainComplete/BUTTONS: SwitchSender1.SliderObject: not set"}));

}  // namespace
}  // namespace qx
