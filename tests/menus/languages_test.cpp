// Translated texts and pictures in each language and an unknown one, the introductions shown
// once, and the desktop's instructions.
#include "foundation/pref_keys.hpp"
#include "menu_world.hpp"
#include "menus/instructions_mac_os.hpp"
#include "menus/introduction.hpp"
#include "menus/language.hpp"
#include "menus/translations.hpp"
#include "menus/translations_objects.hpp"

namespace qx {
namespace {

// Checks what the menus show depending on the language, on the stored introduction value and on
// whether the platform is a desktop. The components make their choice as they come to life, so
// each test sets the language, the stored value or the desktop flag first, then builds the object
// and runs a frame. Introductions extends the fixture with three panels and a compact way to read
// their state.
class Languages : public testing::MenuWorld {
protected:
    Languages() { EXPECT_TRUE(engine.load_scene_now("Menu")); }
};

TEST_F(Languages, EachLanguageShowsItsOwnTextAndPicture) {
    // Five codes have a text of their own. "pt" and "zh-Hant" match none of them and fall back to
    // English, as does the French system language behind the empty code.
    const struct {
        const char* code;
        const char* text;
        const char* picture;
    } cases[] = {{"en", "Play", "title_en"},   {"de", "Spielen", "title_de"}, {"es", "Jugar", "title_es"},
                 {"ru", "Играть", "title_ru"}, {"zh", "开始", "title_zh"},     {"pt", "Play", "title_en"},
                 {"zh-Hant", "Play", "title_en"}, {"", "Play", "title_en"}};
    for (const auto& c : cases) {
        engine.app().set_language_override(c.code);
        // The final 1 replaces a value already set on the machine, so the result doesn't depend on
        // where the test runs.
        if (!*c.code) setenv("LANGUAGE", "fr_FR", 1);  // no override: the system's, here French
        GameObject& label = build("Label", [](GameObject& go) {
            // No case expects "?", so a text left untouched fails the comparison.
            go.add_component<Text>()->text = "?";
            auto* t = go.add_component<Translations>();
            t->English = "Play";
            t->German = "Spielen";
            t->Spanish = "Jugar";
            t->Russian = "Играть";
            t->Chinese = "开始";
        });
        // The picture sits on an object of its own and is reached through Titles, whereas
        // Translations changes the Text beside it. Objects from earlier rounds stay in the scene,
        // so the checks go through this round's references and not through names.
        Image* title = object("Title").add_component<Image>();
        build("TitleChooser", [&](GameObject& go) {
            auto* t = go.add_component<TranslationsObjects>();
            t->English = "title_en";
            t->German = "title_de";
            t->Spanish = "title_es";
            t->Russian = "title_ru";
            t->Chinese = "title_zh";
            t->Titles = title;
        });
        frames(1);
        EXPECT_EQ(label.get_component<Text>()->text, c.text) << c.code;
        EXPECT_EQ(title->picture, c.picture) << c.code;
        // The environment belongs to the whole process; clearing it keeps French from reaching
        // later rounds and tests.
        unsetenv("LANGUAGE");
    }
}

TEST_F(Languages, TheGeneralChineseCodeIsChineseAndItsVariantsAreNot) {
    EXPECT_EQ(language_of("zh"), Language::Chinese);
    // The match is exact, including case. An unknown code yields no language at all; the fallback
    // to English is made by the components.
    for (const char* other : {"zh-Hant", "zh_TW", "pt", "EN", ""}) EXPECT_EQ(language_of(other), std::nullopt) << other;
}

TEST_F(Languages, ATranslationWithoutItsTextIsNamed) {
    build("Bare", [](GameObject& go) { go.add_component<Translations>(); });
    frames(1);
    EXPECT_EQ(errors(), 1u);
}

class Introductions : public Languages {
protected:
    // The panels start hidden, so one that shows was opened by the component, and the list order
    // decides which comes first.
    Introduction& introduce() {
        GameObject& go = build("Intro", [&](GameObject& g) {
            auto* intro = g.add_component<Introduction>();
            for (const char* name : {"Panel1", "Panel2", "Panel3"}) {
                GameObject& panel = object(name, &g.transform());
                panel.set_active(false);
                intro->introductions.emplace_back(panel);
            }
        });
        frames(1);
        return *go.get_component<Introduction>();
    }
    // Gives one character per panel in order: x for gone, o for active, - for present but hidden.
    // "o--" means the first is open and the other two are waiting.
    std::string panels() {
        std::string out;
        for (const char* name : {"Panel1", "Panel2", "Panel3"}) {
            GameObject* p = engine.find(std::string("Intro/") + name);
            out += !p ? 'x' : p->active_self() ? 'o' : '-';
        }
        return out;
    }
};

TEST_F(Introductions, AFreshStoreShowsTheFirstPanelUntilTheyAreFinished) {
    introduce();
    EXPECT_EQ(panels(), "o--");
    engine.find("Intro")->get_component<Introduction>()->EndIntroductions();
    EXPECT_EQ(panels(), "o--") << "the panels on show stay";
    EXPECT_EQ(prefs().get_int(keys::Quorlex_Introductions), 1);

    // Reloading removes the first Intro, so the paths in panels() can only find the new one. The
    // store belongs to the engine and keeps its 1, which makes the new component remove its panels
    // instead of hiding them.
    ASSERT_TRUE(engine.load_scene_now("Menu"));
    introduce();
    EXPECT_EQ(panels(), "xxx");
}

TEST_F(Introductions, AnotherStoredValueLeavesThePanelsAsTheSceneHasThem) {
    // 2 is neither the fresh state nor the finished one, so the component does nothing.
    prefs().set_int(keys::Quorlex_Introductions, 2);
    introduce();
    EXPECT_EQ(panels(), "---");
}

TEST_F(Introductions, AnIntroductionWithoutPanelsNamesTheList) {
    build("Empty", [](GameObject& go) { go.add_component<Introduction>(); });
    frames(1);
    // Stops the test here if nothing was logged, since back() needs at least one line.
    ASSERT_EQ(errors(), 1u);
    EXPECT_NE(engine.log().lines().back().text.find("Introduction.introductions[0]"), std::string::npos)
        << engine.log().lines().back().text;
}

TEST_F(Languages, TheKeyInstructionsShowOnADesktopOnly) {
    for (bool desktop : {true, false}) {
        engine.app().set_desktop(desktop);
        GameObject& keys = object("Keys");
        // Hidden at first, so on a desktop the component has to show it, and elsewhere it has to
        // leave it alone.
        keys.set_active(false);
        build("Instructions", [&](GameObject& go) { go.add_component<Instructions_MacOS>()->instructionsMACOS = keys; });
        frames(1);
        EXPECT_EQ(keys.active_self(), desktop);
    }
}

}  // namespace
}  // namespace qx
