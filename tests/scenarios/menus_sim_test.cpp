// The menus played through `quorlex sim` as a child taps them: title to menu to a level and
// back, a won level's star, an upgrade bought and felt in the next level, the progress reset
// behind the parental gate, and every screen in each of the five languages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "temp_assets.hpp"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// The first-run introduction, tapped through.
const std::string intro = R"(
    {"at": 0.1, "click": "IntroCanvas/Intro1/Card/Next"}, {"at": 0.2, "click": "IntroCanvas/Intro2/Card/Next"},
    {"at": 0.3, "click": "IntroCanvas/Intro3/Card/Next"}, {"at": 0.4, "click": "IntroCanvas/Intro4/Card/Next"})";

// A fixture that plays the game as a separate process: sim writes a script, runs the binary on the
// copied assets and hands back the state dump as JSON. The preference file is what links the steps
// of a test, since store fills it before a run and each later sim call in the same test finds what
// the earlier one saved. The lookup helpers search a dump and, apart from logged, record a test
// failure themselves when something is missing.
class MenusThroughSim : public ::testing::Test {
protected:
    // The game's own assets, with the free ride standing in for level 0 and a target on the
    // player's side that shows the train's hit points.
    MenusThroughSim() {
        // Scene0.json is written below, so the game's assets are copied first and the originals
        // stay untouched. The constructor runs again for each test.
        fs::copy(QX_ASSETS_DIR, assets, fs::copy_options::recursive);
        json level = json::parse(std::ifstream(QX_ASSETS_DIR "/scenes/Game.json"));
        // The 100 hit points are the base that the workshop test builds on: with 25 shielding
        // bought it expects 125 here.
        level["objects"].push_back({{"name", "Guard"},
                                    {"tag", "WeaponsTargetGood"},
                                    {"components", {{{"type", "Health"}, {"isGoodTrain", true}, {"HealthValue", 100}}}}});
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a run reads it.
        std::ofstream(assets + "/scenes/Scene0.json") << level.dump(1);
    }

    // Runs the script from scene for seconds; the dump, or a failed test with the output.
    json sim(const std::string& steps, double seconds, const std::string& scene = "PreMenu", const std::string& more = "") {
        // Steps come without the outer brackets, so that callers can join pieces with commas. An
        // empty string gives "[]", a run with no taps.
        tmp.write("script.json", "[" + steps + "]");
        // The fixed seed makes runs repeatable, which the parental gate test needs. The string
        // goes through a shell, which splits more into words, so "--lang de" arrives as two
        // arguments.
        const std::string cmd = std::string(QX_BINARY) + " sim --scene " + scene + " --seconds " + std::to_string(seconds) +
                                " --assets " + assets + " --prefs " + prefs + " --seed 7 --script " +
                                tmp.file("script.json") + " --dump " + tmp.file("dump.json") + " " + more + " > " +
                                tmp.file("out.txt") + " 2>&1";
        // std::system returns a wait status, not the exit code itself, so the code has to be
        // extracted.
        const int code = WEXITSTATUS(std::system(cmd.c_str()));
        std::ifstream out(tmp.file("out.txt"));
        const std::string output((std::istreambuf_iterator<char>(out)), {});
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns json.
        EXPECT_EQ(code, 0) << output;
        // After a failed run dump.json may be absent or left over from an earlier run in the same
        // test, so it is not read.
        if (code != 0) return json::object();
        return json::parse(std::ifstream(tmp.file("dump.json")));
    }
    // Writes to the same file that sim passes as --prefs. The Prefs object is a temporary, gone
    // before the next process opens the file.
    void store(const std::string& key, int value) {
        qx::Log log;
        qx::Prefs(log, prefs).set_int(key, value);
    }
    // The result points into dump, so it is valid only while that dump lives and is not
    // reassigned. A missing path records a failure and gives null.
    static const json* object(const json& dump, const std::string& path) {
        for (const auto& o : dump["objects"]) {
            if (o["path"] == path) return &o;
        }
        ADD_FAILURE() << "no object " << path;
        return nullptr;
    }
    // Returns a copy, which may outlive the dump. When the object itself is missing, two failures
    // are recorded: one from object and one here.
    static json component(const json& dump, const std::string& path, const std::string& type) {
        if (const json* o = object(dump, path)) {
            for (const auto& c : (*o)["components"]) {
                if (c["type"] == type) return c;
            }
        }
        ADD_FAILURE() << path << " has no " << type;
        return json::object();
    }
    // If the component is missing, the lookup ends in a null value and get throws, so the test
    // stops instead of comparing an empty string.
    static std::string text(const json& dump, const std::string& path) {
        return component(dump, path, "Text")["fields"]["text"].get<std::string>();
    }
    // Compares whole lines, not parts of them. It records no failure, so the caller has to check
    // the result.
    static bool logged(const json& dump, const std::string& line) {
        for (const auto& l : dump["log"]) {
            if (l["text"] == line) return true;
        }
        return false;
    }

    // Must stay the first member: the initialisers of assets and prefs below call it, and members
    // are initialised in order of declaration.
    qx::testing::TempAssets tmp{{}};
    std::string assets = tmp.file("assets");
    std::string prefs = tmp.file("prefs.sqlite3");
};

TEST_F(MenusThroughSim, TitleToMenuToALevelAndBack) {
    // The raw string opens with a comma because it continues the list begun by intro. The last tap
    // at 3.5 leaves half a second for the menu to load before the run ends at 4.0.
    const json dump = sim(intro + R"(,
        {"at": 1.0, "click": "Canvas/Play"},
        {"at": 1.5, "click": "Canvas/List/Content/Level00"},
        {"at": 2.5, "click": "TrainComplete/BUTTONS/ButtonPlay"},
        {"at": 3.0, "click": "TrainComplete/ButtonBar/PauseButton"},
        {"at": 3.5, "click": "TrainComplete/ButtonBar/PausePanel/Card/Menu"})", 4.0);
    EXPECT_EQ(dump["scene"], "Menu");
    // Once from Play on the title at 1.0, once from the pause panel at 3.5.
    EXPECT_EQ(dump["prefs"]["AdTimesShown"], 2) << "the menu opened twice";
    // The other tests store this value beforehand and so need no introduction taps.
    EXPECT_EQ(dump["prefs"]["Quorlex_Introductions"], 1);
    EXPECT_FLOAT_EQ(dump["prefs"]["qualityLevelQuorlex"].get<float>(), 4.0f);
    EXPECT_FLOAT_EQ(dump["time_scale"].get<float>(), 1) << "the menu runs again after the paused level";
    EXPECT_TRUE(logged(dump, "QuorlexScene==0"));
}

TEST_F(MenusThroughSim, AWonLevelShowsItsStarInTheMenu) {
    store("Quorlex_Introductions", 1);
    // The level is not driven to its end: FinishUp is called directly at 2.5, and the win screen's
    // Menu button is tapped 4.5 s later.
    const json dump = sim(R"(
        {"at": 0.5, "click": "Canvas/Play"},
        {"at": 1.0, "click": "Canvas/List/Content/Level00"},
        {"at": 2.0, "click": "TrainComplete/BUTTONS/ButtonPlay"},
        {"at": 2.5, "call": "TrainComplete/Train:Driver.FinishUp", "args": ["Win"]},
        {"at": 7.0, "click": "TrainComplete/WinScreen/Panel/Menu"})", 8.0);
    EXPECT_EQ(dump["scene"], "Menu");
    EXPECT_EQ(dump["prefs"]["QuorlexWinScene0"], 1);
    EXPECT_EQ(component(dump, "Canvas/List/Content/Level00/Star", "Image")["enabled"], true);
    // The neighbouring level was not won, which shows that the star follows its own level and is
    // not simply on everywhere.
    EXPECT_EQ(component(dump, "Canvas/List/Content/Level01/Star", "Image")["enabled"], false);
}

TEST_F(MenusThroughSim, AnUpgradeBoughtInTheWorkshopShowsThereAndInTheNextLevel) {
    store("Quorlex_Introductions", 1);
    store("QuorlexWealthStatus", 500);
    // Offer1 is tapped twice on purpose. One payment takes 500 coins to 400; a second would leave
    // 300.
    json dump = sim(R"(
        {"at": 0.5, "click": "Canvas/Play"},
        {"at": 1.0, "click": "Canvas/TopBar/Workshop"},
        {"at": 1.5, "click": "Canvas/Buttons/Armour/Offer1"},
        {"at": 1.8, "click": "Canvas/Buttons/Armour/Offer1"})", 4.0);
    EXPECT_EQ(dump["scene"], "Workshop");
    EXPECT_EQ(dump["prefs"]["QuorlexWealthStatus"], 400) << "the second tap did not pay again";
    EXPECT_EQ(dump["prefs"]["Quorlex_Shielding"], 25);
    EXPECT_EQ(text(dump, "Canvas/Coins/Number"), "400");
    EXPECT_EQ(text(dump, "Canvas/Buttons/Armour/Level/Value"), "25");
    EXPECT_EQ((*object(dump, "Canvas/Buttons/Armour/Offer1"))["active"], false);
    EXPECT_EQ((*object(dump, "Canvas/Buttons/Armour/Offer2"))["active"], true) << "the next step is on sale";

    // A new process started straight in the level. Only the preference file carries the purchase
    // over.
    dump = sim("", 0.5, "Scene0");
    // 100 from the Guard in the scene plus the 25 bought.
    EXPECT_EQ(component(dump, "Guard", "Health")["fields"]["HealthValue"], 125);
}

TEST_F(MenusThroughSim, TheProgressResetSitsBehindTheSum) {
    store("Quorlex_Introductions", 1);
    store("QuorlexWinScene0", 1);
    store("QuorlexScene3", 1);
    store("QuorlexWealthStatus", 70);
    // Ends with the answer field tapped, so that each run can append its own typed answer. Typing
    // 1 counts as wrong only while the sum under this seed is not 1.
    const std::string to_gate = R"(
        {"at": 0.5, "click": "Canvas/Settings"},
        {"at": 1.0, "click": "Canvas/MoreGames"},
        {"at": 1.5, "click": "Canvas/Gate/Card/Answer"})";
    // The same seed asks the same question; the first run reads it, a wrong answer changes nothing.
    json dump = sim(to_gate + R"(, {"at": 2.0, "type": "1"})", 2.5);
    // A copy, because dump is reassigned by the second run below.
    const auto gate = component(dump, "Canvas/Gate", "ParentalGate")["fields"];
    const int sum = gate["Solution"].get<int>();
    EXPECT_EQ(sum, gate["FirstNumber"].get<int>() + gate["SecondNUmber"].get<int>());
    EXPECT_EQ((*object(dump, "Canvas/GrownUps"))["active"], false);

    // The sum is spliced in between the quotes: 12 would give "type": "12".
    dump = sim(to_gate + R"(, {"at": 2.0, "type": ")" + std::to_string(sum) + R"("},
        {"at": 2.5, "click": "Canvas/GrownUps/Card/Reset"},
        {"at": 3.0, "click": "Canvas/GrownUps/Card/Close"},
        {"at": 3.5, "click": "Canvas/BottomBar/Menu"})", 4.0);
    EXPECT_EQ(dump["scene"], "Menu");
    // The key must still be in the dump with the value 0; a missing one would read as null, which
    // does not equal 0.
    EXPECT_EQ(dump["prefs"]["QuorlexScene3"], 0);
    EXPECT_EQ(dump["prefs"]["QuorlexWinScene0"], 0);
    EXPECT_EQ(dump["prefs"]["QuorlexWealthStatus"], 70) << "coins stay";
    EXPECT_EQ(component(dump, "Canvas/List/Content/Level00/Star", "Image")["enabled"], false);
}

TEST_F(MenusThroughSim, EachLanguageShowsItsOwnTexts) {
    store("Quorlex_Introductions", 1);
    // There is no Portuguese text: the pt row expects the English words, which pins the fallback
    // for an unsupported language.
    const struct {
        const char* code;
        const char* title;
        const char* workshop;
    } cases[] = {{"en", "Choose a level", "Workshop"}, {"de", "Wähle ein Level", "Werkstatt"},
                 {"es", "Elige un nivel", "Taller"},   {"ru", "Выбери уровень", "Мастерская"},
                 {"zh", "选择关卡", "工坊"},            {"pt", "Choose a level", "Workshop"}};
    for (const auto& c : cases) {
        // Starts directly in the menu with no taps, one process per language.
        const json dump = sim("", 0.2, "Menu", std::string("--lang ") + c.code);
        EXPECT_EQ(text(dump, "Canvas/List/Content/Title"), c.title) << c.code;
        EXPECT_EQ(text(dump, "Canvas/TopBar/Workshop/Label"), c.workshop) << c.code;
    }
}

}  // namespace
