// The level select in both forms: stars from the stored flags, the scroll position kept, the
// promotion's openings, and every level card starting its level.
#include "foundation/pref_keys.hpp"
#include "menu_world.hpp"
#include "menus/menu2019.hpp"
#include "menus/menu2019_2.hpp"

namespace qx {
namespace {

// Runs both forms of the level select through opening, tapping a level, leaving and coming back.
// open_menu() builds the component with its cards in the loaded Menu scene and gives it a frame;
// the tests then read its fields, the store, the log or the scenes that follow. The store belongs
// to the engine and outlasts scene loads, so a test can write a value, load Menu again and open a
// new menu on it. The two forms keep separate flags: the second reads QuorlexWinScene from 0, the
// first QuorlexScene from 1.
class LevelSelect : public testing::MenuWorld {
protected:
    LevelSelect() { EXPECT_TRUE(engine.load_scene_now("Menu")); }

    // The menu as its scene lays it out: every star hidden, the promotion panel below the screen.
    Menu2019_2& open_menu() {
        GameObject& go = build("LevelSelect", [&](GameObject& g) {
            // Each call points menu at the new component. After a scene load the old pointer is
            // stale until open_menu() runs again.
            menu = g.add_component<Menu2019_2>();
            GameObject& content = object("Content", &g.transform());
            content.transform().set_local_position({0, 0, 0});
            menu->ContentHolder = content.transform();
            // Each round adds one entry to every list, so an index stands for the same level in
            // all of them.
            for (int i = 0; i < Menu2019_2::level_count; ++i) {
                GameObject& card = object("Card" + std::to_string(i), &content.transform());
                auto* picture = card.add_component<Image>();
                picture->color = {1, 1, 1, 0.3f};
                menu->levelImages.emplace_back(picture);
                auto* back = object("Back", &card.transform()).add_component<Image>();
                // Its colour differs from the picture's white, so a change to more than the alpha
                // would show.
                back->color = {0.2f, 0.5f, 0.5f, 0.3f};
                menu->levelImagesBackground.emplace_back(back);
                auto* star = object("Star", &card.transform()).add_component<Image>();
                star->set_enabled(false);
                menu->star.emplace_back(star);
                // Closed here, so a level found open later was opened by the menu itself.
                menu->levelIsUnlocked.push_back(false);
            }
            GameObject& promo = object("Promotion", &g.transform());
            auto* rt = promo.add_component<RectTransform>();
            promo.transform().set_local_position({0, -900, 0});
            menu->VarnothAd = rt;
            menu->levelNotBuilt = &object("NotBuilt", &g.transform());
            menu->levelNotBuilt->set_active(false);
        });
        frames(1);
        return *go.get_component<Menu2019_2>();
    }
    float content_y() const { return menu->ContentHolder->local_position().y; }

    Menu2019_2* menu = nullptr;
};

TEST_F(LevelSelect, StarsFollowTheWonFlagsAndOtherValuesLeaveTheStar) {
    // Of the three flags read here only the two holding 1 light their stars; the 2 at level 5
    // leaves its star as built, which is hidden.
    prefs().set_int("QuorlexWinScene0", 1);
    prefs().set_int("QuorlexWinScene5", 2);
    prefs().set_int("QuorlexWinScene19", 1);
    prefs().set_int("QuorlexScene3", 1);  // the first form's flag: not read here
    open_menu();
    for (int i = 0; i < Menu2019_2::level_count; ++i) {
        EXPECT_EQ(menu->star[static_cast<std::size_t>(i)]->enabled(), i == 0 || i == 19) << "level " << i;
    }

    // A star the scene shows stays for a 2 and goes for a 0.
    prefs().set_int("QuorlexWinScene19", 0);
    ASSERT_TRUE(engine.load_scene_now("Menu"));
    open_menu();
    // Switched on by hand after the menu has started, then start() runs again. The star survives,
    // so a stored 2 neither shows nor hides it.
    menu->star[5]->set_enabled(true);
    menu->start();
    EXPECT_TRUE(menu->star[5]->enabled());
    EXPECT_FALSE(menu->star[19]->enabled());
}

TEST_F(LevelSelect, EveryLevelOpensFullyOpaque) {
    open_menu();
    for (std::size_t i = 0; i < menu->levelIsUnlocked.size(); ++i) {
        EXPECT_TRUE(menu->levelIsUnlocked[i]);
        // The pictures were built with an alpha of 0.3, so this is the menu's change.
        EXPECT_GE(menu->levelImages[i]->color.w, 1);
        EXPECT_FLOAT_EQ(menu->levelImagesBackground[i]->color.x, 0.2f) << "only the alpha changes";
    }
    EXPECT_TRUE(logged("QuorlexScene==0"));
}

TEST_F(LevelSelect, ThePromotionSlidesInAtItsOpeningsOnly) {
    // stored is the count before this opening. The gaps between the counts that slide grow by one
    // each time: 3, 7, 12, 18, 25, 33, 42, 52. After 52 the listed counts bring no slide.
    const struct {
        int stored;
        bool slides;
    } cases[] = {{0, false}, {2, false}, {3, true}, {4, false}, {7, true}, {12, true}, {18, true},
                 {25, true}, {33, true}, {42, true}, {52, true}, {53, false}, {100, false}};
    for (const auto& c : cases) {
        prefs().set_int(keys::AdTimesShown, c.stored);
        // A slide logged by an earlier case would otherwise be found again by logged() below.
        engine.log().clear();
        ASSERT_TRUE(engine.load_scene_now("Menu"));
        open_menu();
        // 300 frames of 1/60 s give the panel five seconds to arrive within 0.02 of its place.
        frames(300);
        EXPECT_EQ(prefs().get_int(keys::AdTimesShown), c.stored + 1);
        // The field keeps the count as it was read, while the store already holds one more: for 3
        // the field says 3 and the store 4.
        EXPECT_EQ(menu->VarNothAdCounter, c.stored);
        EXPECT_EQ(logged("AttemptingAdShow"), c.slides) << "count " << c.stored;
        EXPECT_NEAR(menu->VarnothAd->transform().local_position().y, c.slides ? 0 : -900, 0.02f) << c.stored;
    }
}

TEST_F(LevelSelect, TheListComesBackWhereItWasLeft) {
    open_menu();
    EXPECT_FLOAT_EQ(content_y(), 0) << "a fresh store leaves the list where the scene puts it";
    menu->ContentHolder->set_local_position({0, 640, 0});
    ASSERT_TRUE(engine.load_scene_now("Settings"));  // leaving stores the place
    EXPECT_FLOAT_EQ(prefs().get_float(keys::QuorlexContentHolderPosition), 640);

    ASSERT_TRUE(engine.load_scene_now("Menu"));
    open_menu();
    EXPECT_FLOAT_EQ(content_y(), 640);

    ASSERT_TRUE(engine.load_scene_now("Menu"));
    // Has to come after the load: leaving the open menu stores its 640 once more and would
    // overwrite a 0 written earlier.
    prefs().set_float(keys::QuorlexContentHolderPosition, 0.0f);
    open_menu();
    EXPECT_FLOAT_EQ(content_y(), 0);
}

TEST_F(LevelSelect, TappingALevelStoresTheListBeforeTheLoadingScreenAndScrollsItIntoPlace) {
    open_menu();
    menu->ContentHolder->set_local_position({0, 320, 0});
    menu->Level<7>();
    // Read before any frame has run, so this is the place at the moment of the tap, not one the
    // scrolling has reached.
    EXPECT_FLOAT_EQ(prefs().get_float(keys::QuorlexContentHolderPosition), 320);
    // The tap leaves the target's name with the loader. The Loading scene runs in between, as the
    // order of scenes below shows.
    EXPECT_EQ(SceneLoaderAsync::Instance()->gameSceneName, "Scene7");
    EXPECT_EQ(scenes_in_a_second(), (std::vector<std::string>{"Menu", "Loading", "Scene7"}));
}

TEST_F(LevelSelect, TheTappedLevelScrollsToItsPlace) {
    // The places lie 200 apart with level 9 at zero, so y = (level - 9) * 200: level 0 gives -1800
    // and level 19 gives 2000.
    const struct {
        int level;
        float y;
    } cases[] = {{0, -1800}, {9, 0}, {19, 2000}};
    for (const auto& c : cases) {
        ASSERT_TRUE(engine.load_scene_now("Menu"));
        open_menu();
        // Starts the scrolling alone, without a tap, so no scene change cuts it short; 60 frames
        // give it one second.
        menu->start_routine(menu->LerpContentHolder(c.level));
        frames(60);
        EXPECT_NEAR(content_y(), c.y, 0.01f) << "level " << c.level;
    }
}

TEST_F(LevelSelect, EveryBuiltLevelStartsOnAFreshStoreAndAMissingOneSaysSo) {
    // The level is a template argument, fixed when compiling, so a loop can't pass it as a number
    // and each case carries its own call.
    const struct {
        std::function<void(Menu2019_2&)> tap;
        const char* scene;  // null: not built
    } cases[] = {
        {[](Menu2019_2& m) { m.Level<0>(); }, "Scene0"},
        {[](Menu2019_2& m) { m.Level<1>(); }, "Scene1"},
        {[](Menu2019_2& m) { m.Level<7>(); }, "Scene7"},
        {[](Menu2019_2& m) { m.Level<2>(); }, nullptr},
        {[](Menu2019_2& m) { m.Level<19>(); }, nullptr},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(engine.load_scene_now("Menu"));
        open_menu();
        c.tap(*menu);
        if (c.scene) {
            // Only the last scene counts here, since the loading screen is passed on the way.
            EXPECT_EQ(scenes_in_a_second().back(), c.scene);
        } else {
            // Scene2 and Scene19 are in the scene list but MenuWorld writes no file for them. The
            // menu then shows its notice and stays, and the final check of the test proves that no
            // error is logged.
            EXPECT_TRUE(menu->levelNotBuilt->active_self());
            EXPECT_EQ(scenes_in_a_second(), std::vector<std::string>{"Menu"});
        }
    }
    EXPECT_EQ(errors(), 0u);
}

TEST_F(LevelSelect, TheOperationsOfTheNames) {
    // The lookup is dereferenced at once, so the types must be registered by now; MenuWorld does
    // that in its constructor.
    const TypeInfo& type = *Registry::global().find("Menu2019_2");
    // Operations are found by their exact name, with two digits for the level, and by their number
    // of arguments. The twenty levels run from 00 to 19, so "Level20" finds nothing.
    for (const char* name : {"Level00", "Level07", "Level10", "Level19", "ShowAd", "ReferToPublisher"}) {
        EXPECT_NE(type.operation(name, 0), nullptr) << name;
    }
    EXPECT_EQ(type.operation("Level20", 0), nullptr);
    EXPECT_NE(type.operation("LerpContentHolder", 1), nullptr);
}

TEST_F(LevelSelect, QuitStoresTheListAndReloadRebuildsTheMenu) {
    open_menu();
    menu->ContentHolder->set_local_position({0, 111, 0});
    // Quitting stores the place and sets a request; the engine keeps running, so the test can go
    // on with the same menu.
    menu->Quit();
    EXPECT_TRUE(engine.app().quit_requested());
    EXPECT_FLOAT_EQ(prefs().get_float(keys::QuorlexContentHolderPosition), 111);

    // The reload waits for the next frame, so the old menu is still found right after the call.
    // LevelSelect was built by the test and isn't in the scene file, so only the scene's own
    // marker remains afterwards.
    menu->GoRestart();
    EXPECT_NE(engine.find("LevelSelect"), nullptr);
    frames(1);
    EXPECT_EQ(engine.find("LevelSelect"), nullptr);
    EXPECT_NE(engine.find("MenuMarker"), nullptr);
}

TEST_F(LevelSelect, ThePublisherLinkOpensOnlyTheBuildsAddress) {
    open_menu();
    // With no address set, the call opens nothing and the last opened address stays empty.
    engine.app().set_store_address("");
    menu->ReferToPublisher();
    EXPECT_EQ(engine.app().last_opened_url(), "");
    engine.app().set_store_address("https://example.org/more");
    menu->ReferToPublisher();
    EXPECT_EQ(engine.app().last_opened_url(), "https://example.org/more");
}

TEST_F(LevelSelect, TheMenuRunsAtTheNormalPaceAfterAPausedLevel) {
    engine.time().set_scale(0);
    open_menu();
    EXPECT_EQ(engine.time().scale(), 1);
}

// Covers the first form, which counts levels from 1 and shows a win by swapping the button's
// picture instead of switching on a star.
class FirstForm : public testing::MenuWorld {
protected:
    FirstForm() { EXPECT_TRUE(engine.load_scene_now("Menu")); }
    // The argument opens or closes levels 1 to 3, as the scene would. Setup leaves the higher
    // levels untouched, so their state is the component's own.
    Menu2019& open_menu(bool first_three_open = true) {
        GameObject& go = build("LevelSelect", [&](GameObject& g) {
            auto* m = g.add_component<Menu2019>();
            m->unLockedButton = "level_plain";
            m->unLockedButtonStar = "level_star";
            for (int level = 1; level <= 3; ++level) m->unlocked(level) = first_three_open;
            for (int level = 1; level <= Menu2019::level_count; ++level) {
                auto* image = object("Button" + std::to_string(level), &g.transform()).add_component<Image>();
                // Stands for neither state, so finding it later means the menu left the button
                // alone.
                image->picture = "scene_picture";
                m->image(level) = image;
            }
        });
        frames(1);
        return *go.get_component<Menu2019>();
    }
};

TEST_F(FirstForm, ItsStarsFollowTheLevelFlagsUntilTheReset) {
    prefs().set_int("QuorlexScene12", 1);
    prefs().set_int("QuorlexScene4", 7);
    prefs().set_int("QuorlexWinScene5", 1);  // the second form's flag: not read here
    Menu2019& m = open_menu();
    // A stored 1 gives the star picture, no number the plain one, and another value such as the 7
    // for level 4 keeps the scene's picture.
    EXPECT_EQ(m.image(12)->picture, "level_star");
    EXPECT_EQ(m.image(4)->picture, "scene_picture");
    EXPECT_EQ(m.image(5)->picture, "level_plain");

    reset_level_flags(prefs());
    // Pictures are chosen as the menu starts, so the cleared flags show only in a newly built one.
    ASSERT_TRUE(engine.load_scene_now("Menu"));
    EXPECT_EQ(open_menu().image(12)->picture, "level_plain");
}

TEST_F(FirstForm, ButtonsNumberedOneToTwentyStartTheirScenes) {
    Menu2019& m = open_menu();
    for (int level = 4; level <= Menu2019::level_count; ++level) EXPECT_TRUE(m.unlocked(level)) << level;
    // One past the last level answers false.
    EXPECT_FALSE(m.unlocked(21));
    m.Level<20>();
    EXPECT_EQ(scenes_in_a_second().back(), "Scene20");

    ASSERT_TRUE(engine.load_scene_now("Menu"));
    // Scene1 does exist, so it is the closed level and not a missing scene that keeps the menu
    // running.
    open_menu(false).Level<1>();
    EXPECT_EQ(scenes_in_a_second(), std::vector<std::string>{"Menu"}) << "a level the scene leaves closed does not start";
}

}  // namespace
}  // namespace qx
