// The settings screen: the two sliders stored and applied, the reset and what it leaves alone,
// the erase-all, and a screen with any of its texts and sliders absent.
#include "foundation/pref_keys.hpp"
#include "menu_world.hpp"
#include "menus/delete_all_preferences.hpp"
#include "menus/purchase.hpp"
#include "menus/quality.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/ui/slider.hpp"

namespace qx {
namespace {

// Which of the screen's texts and sliders the scene sets.
struct Parts {
    // Everything is present by default, so a case names just what it leaves out. A part that is
    // switched off is neither created nor assigned, and its pointer in Purchase stays null.
    bool number = true, quality_number = true, m_slider = true, q_slider = true, reset_text = true;
};

class SettingsScreen : public testing::MenuWorld {
protected:
    SettingsScreen() { EXPECT_TRUE(engine.load_scene_now("Settings")); }

    // The screen as its scene sets it: both sliders bound to the screen's operations.
    Purchase& open_settings(Parts parts = {}) {
        // The fields are filled inside the build callback and a frame follows, so the screen
        // starts with its texts and sliders in place and has put the stored values on them when
        // the reference is returned.
        GameObject& go = build("Settings", [&](GameObject& g) {
            auto* p = g.add_component<Purchase>();
            auto text = [&](const char* name) {
                Text* t = object(name, &g.transform()).add_component<Text>();
                // A placeholder the screen does not write itself: where a test still finds it, the
                // text was left untouched.
                t->text = "?";
                return t;
            };
            auto slider = [&](const char* name, float lo, float hi, const char* call) {
                Slider* s = object(name, &g.transform()).add_component<Slider>();
                s->set_min_value(lo);
                s->set_max_value(hi);
                s->set_whole_numbers(true);
                // The range comes first, then the lowest value without notice, and the binding
                // last. Building a slider therefore runs no operation and cannot overwrite the
                // setting a test has stored.
                s->set_value_without_notify(lo);
                // The operation is bound by component and name, as a scene file would do it, so
                // moving the slider goes the same way as in the game.
                s->on_value_changed.add(g, call);
                return s;
            };
            if (parts.number) p->number = text("Difficulty");
            if (parts.quality_number) p->qualityNumber = text("Quality");
            if (parts.m_slider) p->mSlider = slider("DifficultySlider", 0, 4, "Purchase.SpeedSlider");
            if (parts.q_slider) p->qSlider = slider("QualitySlider", 1, 6, "Purchase.QualitySlider");
            if (parts.reset_text) p->resetText = text("ResetText");
        });
        frames(1);
        return *go.get_component<Purchase>();
    }
    int quality_level() { return engine.system<QualitySettings>().level(); }
};

TEST_F(SettingsScreen, TheDifficultyIsStoredAndComesBackOnTheSlider) {
    Purchase& p = open_settings();
    // Called directly, since a slider of whole numbers would not deliver a fraction.
    p.SpeedSlider(2.9f);
    EXPECT_EQ(prefs().get_int(keys::difficultyLevelQuorlex), 2) << "truncated toward zero";
    // This time the value goes through the slider's event, which proves the binding as well as the
    // storing.
    p.mSlider->set_value(3);
    EXPECT_EQ(prefs().get_int(keys::difficultyLevelQuorlex), 3);
    EXPECT_EQ(p.number->text, "3");

    // Loading the scene again destroys the first screen, so p must not be used from here on.
    ASSERT_TRUE(engine.load_scene_now("Settings"));
    Purchase& again = open_settings();
    EXPECT_EQ(again.number->text, "3");
    EXPECT_FLOAT_EQ(again.mSlider->value(), 3);
    // Putting the value on the slider while opening must not write another one back, such as the
    // slider's lowest, 0.
    EXPECT_EQ(prefs().get_int(keys::difficultyLevelQuorlex), 3);
}

// The slider counts from 1 and the levels from 0, so the level is the value less one, cut to a
// whole number: 4.5 gives 3.5 and so level 3. The text and the store keep the value as it came,
// fraction included.
TEST_F(SettingsScreen, TheQualitySliderSelectsTheLevelBelowItsValue) {
    const struct {
        float value;
        int level;
        const char* shown;
    } cases[] = {{1, 0, "1"}, {4, 3, "4"}, {4.5f, 3, "4.5"}, {6, 5, "6"}};
    Purchase& p = open_settings();
    for (const auto& c : cases) {
        p.QualitySlider(c.value);
        EXPECT_EQ(quality_level(), c.level) << c.value;
        EXPECT_EQ(p.qualityNumber->text, c.shown);
        EXPECT_FLOAT_EQ(prefs().get_float(keys::qualityLevelQuorlex), c.value);
    }
}

TEST_F(SettingsScreen, OnAFreshStoreTheTitleScreensQualityOpensTheSliderAtFour) {
    prefs().set_float(keys::qualityLevelQuorlex, 4.0f);  // what the title screen stores
    // The platform's own level is 3 as well, the very result expected below. Starting from 0 shows
    // that the screen has set it.
    engine.system<QualitySettings>().set_level(0);
    Purchase& p = open_settings();
    EXPECT_FLOAT_EQ(p.qSlider->value(), 4);
    EXPECT_EQ(p.qualityNumber->text, "4");
    EXPECT_EQ(quality_level(), 3) << "opening the screen applies the stored quality";
}

TEST_F(SettingsScreen, TheGameStartsWithTheStoredQuality) {
    // This works without the settings screen. With nothing stored it must leave the level alone,
    // and not take a missing value for a quality of 0; a stored 2 then selects level 1.
    apply_stored_quality(engine);
    EXPECT_EQ(quality_level(), 3) << "none stored: the platform's own";
    prefs().set_float(keys::qualityLevelQuorlex, 2);
    apply_stored_quality(engine);
    EXPECT_EQ(quality_level(), 1);
}

// A scene may leave out any of these parts, so Purchase has to test each pointer before it uses
// it. The parts that are there must still show the stored 2 and 5.
TEST_F(SettingsScreen, EveryTextAndSliderMayBeAbsent) {
    prefs().set_int(keys::difficultyLevelQuorlex, 2);
    prefs().set_float(keys::qualityLevelQuorlex, 5);
    const struct {
        const char* what;
        Parts parts;
    } cases[] = {
        {"no difficulty text", {.number = false, .m_slider = false}},
        {"no quality text", {.quality_number = false, .q_slider = false}},
        {"no difficulty slider", {.m_slider = false}},
        {"no quality slider", {.q_slider = false}},
        {"no reset text", {.reset_text = false}},
        {"nothing", {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(engine.load_scene_now("Settings"));
        Purchase& p = open_settings(c.parts);
        // The log is not emptied between the cases, so an error in one also fails those after it;
        // the first failure names the case to look at.
        EXPECT_EQ(errors(), 0u) << c.what;
        if (p.number) {
            EXPECT_EQ(p.number->text, "2") << c.what;
        }
        if (p.qualityNumber) {
            EXPECT_EQ(p.qualityNumber->text, "5") << c.what;
        }
        if (p.mSlider) {
            EXPECT_FLOAT_EQ(p.mSlider->value(), 2) << c.what;
        }
        if (p.qSlider) {
            EXPECT_FLOAT_EQ(p.qSlider->value(), 5) << c.what;
        }
        // Set anew for each case, as the reset of the round before has cleared it. The clearing
        // must not depend on there being a text to confirm it in.
        prefs().set_int("QuorlexScene3", 1);
        p.ResetAccomplishments();
        EXPECT_EQ(prefs().get_int("QuorlexScene3"), 0) << c.what;
    }
}

TEST_F(SettingsScreen, TheResetClearsTheLevelFlagsAndLeavesTheRest) {
    // Flags 0 to 20 are all set, one more than the reset covers: it clears 1 to 20, and the flag
    // of scene 0 is expected to survive.
    for (int n = 0; n <= 20; ++n) prefs().set_int(level_flag_key(n), 1);
    // The stars have keys of their own, which this reset leaves for ResetStars.
    prefs().set_int("QuorlexWinScene4", 1);
    prefs().set_int(keys::QuorlexWealthStatus, 500);
    prefs().set_int(keys::Quorlex_GunPower, 2);
    prefs().set_int(keys::difficultyLevelQuorlex, 3);
    open_settings().ResetAccomplishments();
    for (int n = 1; n <= 20; ++n) EXPECT_EQ(prefs().get_int(level_flag_key(n)), 0) << n;
    EXPECT_EQ(prefs().get_int("QuorlexScene0"), 1);
    EXPECT_EQ(prefs().get_int("QuorlexWinScene4"), 1);
    EXPECT_EQ(prefs().get_int(keys::QuorlexWealthStatus), 500);
    EXPECT_EQ(prefs().get_int(keys::Quorlex_GunPower), 2);
    EXPECT_EQ(prefs().get_int(keys::difficultyLevelQuorlex), 3);
}

TEST_F(SettingsScreen, TheResetButtonsSecondCallTakesTheMenusStars) {
    // The stars run from 0 to 19, whereas the level flags are cleared from 1 to 20. The two ranges
    // must not be merged into one loop.
    for (int n = 0; n < 20; ++n) prefs().set_int("QuorlexWinScene" + std::to_string(n), 1);
    prefs().set_int("QuorlexWinSandbox", 1);
    prefs().set_int(keys::QuorlexWealthStatus, 500);
    open_settings().ResetStars();
    for (int n = 0; n < 20; ++n) EXPECT_EQ(prefs().get_int("QuorlexWinScene" + std::to_string(n)), 0) << n;
    EXPECT_EQ(prefs().get_int("QuorlexWinSandbox"), 1) << "only the twenty levels";
    EXPECT_EQ(prefs().get_int(keys::QuorlexWealthStatus), 500);
}

// The language code has to match as a whole: "zh-Hant" does not fall back to "zh", and French has
// no text, so both leave the placeholder. The keys go in any case.
TEST_F(SettingsScreen, TheResetIsConfirmedInTheSystemLanguage) {
    const struct {
        const char* code;
        const char* text;
    } cases[] = {{"en", "stars have been reset!"},
                 {"de", "Sterne wurden zurückgesetzt"},
                 {"es", "las estrellas han sido reiniciadas"},
                 {"ru", "звезды были сброшены"},
                 {"zh", "星星已被重置"},
                 {"fr", "?"},
                 {"zh-Hant", "?"}};
    for (const auto& c : cases) {
        // Set before the screen is opened, so the override is in force both at its start and at
        // the reset.
        engine.app().set_language_override(c.code);
        prefs().set_int("QuorlexScene9", 1);
        ASSERT_TRUE(engine.load_scene_now("Settings"));
        Purchase& p = open_settings();
        p.ResetAccomplishments();
        EXPECT_EQ(p.resetText->text, c.text) << c.code;
        EXPECT_EQ(prefs().get_int("QuorlexScene9"), 0) << c.code << ": the keys are cleared in every language";
    }
}

TEST_F(SettingsScreen, TheButtonsLoadTheirScenes) {
    const struct {
        void (Purchase::*press)();
        const char* scene;
    } cases[] = {{&Purchase::MainMenu, "Menu"}, {&Purchase::Workshop, "Workshop"}, {&Purchase::Settings, "Settings"}};
    for (const auto& c : cases) {
        // Each press starts from the game. From the fixture's own scene, the button that leads to
        // the settings would pass without doing anything.
        ASSERT_TRUE(engine.load_scene_now("Game"));
        (open_settings().*c.press)();
        frames(1);
        EXPECT_EQ(engine.scene_name(), c.scene);
    }
}

TEST_F(SettingsScreen, EraseAllEmptiesTheStoreWhenItsSceneStarts) {
    prefs().set_int(keys::QuorlexWealthStatus, 900);
    prefs().set_float(keys::qualityLevelQuorlex, 2);
    object("Eraser").add_component<DeleteAllPreferences>();
    EXPECT_EQ(prefs().get_int(keys::QuorlexWealthStatus), 900) << "it waits for the first frame";
    frames(1);
    // A key that is gone reads as 0, which is how an erased store looks to the rest of the game.
    EXPECT_EQ(prefs().get_int(keys::QuorlexWealthStatus), 0);
    EXPECT_FLOAT_EQ(prefs().get_float(keys::qualityLevelQuorlex), 0);
}

}  // namespace
}  // namespace qx
