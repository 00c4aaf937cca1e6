// The shared level loader and its loading screen, the in-level button bar, the title screen's
// buttons, the minimal menu and the back button.
#include <gmock/gmock.h>

#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "menu_world.hpp"
#include "menus/display_loading_progress.hpp"
#include "menus/menu_functions.hpp"
#include "menus/pre_menu.hpp"
#include "menus/quit.hpp"
#include "menus/return_to_menu.hpp"
#include "menus/scene_loader.hpp"
#include "menus/scene_loader_async.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/scene_manager.hpp"
#include "platform/ui/canvas.hpp"

namespace qx {
namespace {

class Loading : public testing::MenuWorld {
protected:
    // A fatal assertion cannot be used in a constructor, so a failed load is recorded here and the
    // test body still runs. Each test begins in the menu, the scene that the later scene lists
    // start with.
    Loading() { EXPECT_TRUE(engine.load_scene_now("Menu")); }
    SceneLoaderAsync& loader() { return *SceneLoaderAsync::Instance(); }
};

// The bar's scale is the raw progress divided by 0.9, since a load reads up to nine tenths and
// keeps the rest for the scene change: 0.45 / 0.9 gives 50 percent. A raw 1 would come to 111, so
// the result is held at 100.
TEST_F(Loading, TheBarReachesHundredExactlyWhenTheLevelIsReady) {
    const struct {
        float raw, percent;
    } cases[] = {{0, 0}, {0.45f, 50}, {0.89f, 98.888f}, {0.9f, 100}, {1, 100}};
    for (const auto& c : cases) EXPECT_NEAR(SceneLoaderAsync::percent(c.raw), c.percent, 0.01f) << c.raw;
}

TEST_F(Loading, ALevelComesBehindTheLoadingScreenAndTheLoaderStays) {
    loader().gameSceneName = "Scene7";
    loader().LoadScene();
    // The list begins with the scene running at the time of the call and gains an entry at each
    // change, so it also proves the order.
    EXPECT_EQ(scenes_in_a_second(), (std::vector<std::string>{"Menu", "Loading", "Scene7"}));
    EXPECT_FLOAT_EQ(loader().LoadingProgress(), 100);
    // The loader's object has to outlive two scene changes, because it is what carries the load
    // from the loading screen into the level. The markers belong to their scenes and show which
    // scene's objects are alive.
    EXPECT_NE(engine.find("(singleton) SceneLoaderAsync"), nullptr);
    EXPECT_NE(engine.find("Scene7Marker"), nullptr);
    EXPECT_EQ(engine.find("LoadingMarker"), nullptr);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Loading, HeldBackALoadWaitsAtNineTenthsWhileTheRunningSceneGoesOn) {
    std::shared_ptr<SceneLoadOperation> load = engine.load_scene_async("Scene7");
    load->allow_scene_activation = false;
    // Five frames more than the reading takes, so that the activation flag is all that still holds
    // the load back.
    frames(SceneManager::async_reading_frames + 5);
    EXPECT_EQ(engine.scene_name(), "Menu");
    EXPECT_NE(engine.find("MenuMarker"), nullptr);
    EXPECT_FLOAT_EQ(load->progress(), 0.9f);
    EXPECT_FALSE(load->is_done());

    // Releasing the flag changes nothing by itself. The running scene can finish its frame with
    // its objects intact, and the swap follows in the next frames call.
    load->allow_scene_activation = true;
    EXPECT_EQ(engine.scene_name(), "Menu") << "the change waits for the end of the frame";
    frames(1);
    EXPECT_EQ(engine.scene_name(), "Scene7");
    EXPECT_TRUE(load->is_done());
    EXPECT_FLOAT_EQ(load->progress(), 1);
}

TEST_F(Loading, ALevelThatIsNotThereLeavesThePlayerWhereTheyAre) {
    for (const char* missing : {"Scene2", "Scene99"}) {  // in the list without a file; not in the list
        // The error count is taken from the log, so it is emptied for each name; otherwise the
        // second round would count two.
        engine.log().clear();
        loader().gameSceneName = missing;
        loader().LoadScene();
        // The loading screen must not appear even briefly, so the loader has to find out that the
        // level is missing before it leaves the menu.
        EXPECT_EQ(scenes_in_a_second(), std::vector<std::string>{"Menu"}) << missing;
        EXPECT_EQ(errors(), 1u) << missing;
    }
    // Asked directly, the engine still hands back an operation for an unknown scene. It is done at
    // once and carries the reason, so code that waits for is_done() does not wait for ever.
    std::shared_ptr<SceneLoadOperation> load = engine.load_scene_async("Scene99");
    EXPECT_TRUE(load->is_done());
    EXPECT_THAT(load->error(), ::testing::HasSubstr("unknown scene \"Scene99\""));
}

TEST_F(Loading, TheScreenShowsTheLoadersProgressAndWithoutATextGoes) {
    // The progress is written straight into the loader, so the display can be checked without a
    // load running.
    loader()._loadingProgress = 57.4f;
    GameObject& slider_go = object("Bar");
    auto* slider = slider_go.add_component<Slider>();
    // The slider is given the percentage itself and not a fraction, so its range has to reach 100
    // for 57 to fit.
    slider->set_max_value(100);
    GameObject& shown = build("Percent", [&](GameObject& go) {
        go.add_component<Text>();
        go.add_component<DisplayLoadingProgress>()->slider = slider;
    });
    GameObject& bare = build("NoText", [&](GameObject& go) { go.add_component<DisplayLoadingProgress>(); });
    // The plain reference would dangle once the object is destroyed. The Ref can still be asked
    // afterwards and then reads as false.
    const Ref<GameObject> bare_ref(bare);
    frames(1);
    EXPECT_EQ(shown.get_component<Text>()->text, "57%");
    EXPECT_FLOAT_EQ(slider->value(), 57);
    EXPECT_FALSE(bare_ref) << "a display without a text removes itself";
    EXPECT_EQ(errors(), 0u);
}

// Nothing has asked for a load here, nor has the test touched the loader. The display's own
// request for the shared loader creates it, with a progress of 0.
TEST_F(Loading, ALoadingScreenOpenedOnItsOwnShowsNothingLoaded) {
    GameObject& shown = build("Percent", [&](GameObject& go) {
        go.add_component<Text>();
        go.add_component<DisplayLoadingProgress>()->slider = object("Bar").add_component<Slider>();
    });
    frames(1);
    EXPECT_EQ(shown.get_component<Text>()->text, "0%");
    EXPECT_NE(engine.find("(singleton) SceneLoaderAsync"), nullptr);
}

TEST_F(Loading, TheSimpleLoaderShowsTheLoadingScreenForTwoSecondsThenTheGame) {
    // Loaders are made on demand, never placed in a scene: one found in the scene would be the
    // shared instance and go with the scene, its timer with it.
    SceneLoader::Instance()->LoadScene();
    // The change to the loading screen is made by the end of this frame, and the frame counts
    // toward the two seconds.
    frames(1);
    EXPECT_EQ(engine.scene_name(), "Loading");
    // At sixty frames a second two seconds are 120 frames: 1 + 118 = 119 is still too early, and
    // the next one brings the game.
    frames(118);
    EXPECT_EQ(engine.scene_name(), "Loading");
    frames(1);
    EXPECT_EQ(engine.scene_name(), "Game");

    // Called with a scene name, the loader goes straight there, without the loading screen or the
    // wait.
    SceneLoader::Instance()->LoadScene("Workshop");
    frames(1);
    EXPECT_EQ(engine.scene_name(), "Workshop");
}

class ButtonBar : public testing::MenuWorld {
protected:
    ButtonBar() {
        EXPECT_TRUE(engine.load_scene_now("Scene7"));
        train = object("Train").add_component<AudioSource>();
        train->clip = engine.system<AudioLibrary>().find("engine_chuff");
        // A looping sound does not end by itself, so when it is silent in a test, the pause has
        // silenced it.
        train->loop = true;
        train->play();
        build("Bar", [&](GameObject& go) {
            // Silent until a button is pressed; a source that played on its own would make the
            // check for the click meaningless.
            go.add_component<AudioSource>()->play_on_awake = false;
            quit = go.add_component<Quit>();
            quit->mySound = engine.system<AudioLibrary>().find("click");
            quit->pauseButton = &object("Pause", &go.transform());
            quit->replayButton = &object("Replay", &go.transform());
            quit->replayButton->set_active(false);
            quit->trainSound = train;
        });
        // One frame lets the bar start. The tests don't set its sceneName, so the level's name
        // found there was picked up by the bar itself.
        frames(1);
    }
    Quit* quit = nullptr;
    AudioSource* train = nullptr;
};

TEST_F(ButtonBar, PausingTwiceResumesAndTheReplayButtonShowsOnlyWhilePaused) {
    EXPECT_EQ(quit->sceneName, "Scene7");
    // The one operation both pauses and resumes, depending on pauseState. Scale, buttons and train
    // sound have to change together, or the bar would offer the wrong button for the state the
    // game is in.
    quit->PauseGamePlay();
    EXPECT_TRUE(quit->pauseState);
    EXPECT_EQ(engine.time().scale(), 0);
    EXPECT_FALSE(quit->pauseButton->active_self());
    EXPECT_TRUE(quit->replayButton->active_self());
    EXPECT_FALSE(train->is_playing());

    const float t = engine.time().time();
    // Frames keep running at scale 0, which is what allows the buttons to work during a pause; it
    // is game time that gets no further.
    frames(10);
    EXPECT_EQ(engine.time().time(), t) << "game time stands still";

    quit->PauseGamePlay();
    EXPECT_FALSE(quit->pauseState);
    EXPECT_EQ(engine.time().scale(), 1);
    EXPECT_TRUE(quit->pauseButton->active_self());
    EXPECT_FALSE(quit->replayButton->active_self());
    EXPECT_TRUE(train->is_playing());
}

TEST_F(ButtonBar, ReplayStartsTheSameLevelFromScratch) {
    quit->ReplayScene();
    // Checked before the next frame, because the bar and its sound source go with the old scene.
    EXPECT_TRUE(quit->get_component<AudioSource>()->is_playing()) << "the click";
    frames(1);
    EXPECT_EQ(engine.scene_name(), "Scene7");
    // The bar was built by the test and is not in the scene file, so its absence proves a real
    // reload, which the unchanged scene name could not.
    EXPECT_EQ(engine.find("Bar"), nullptr) << "everything of the old run is gone";
    EXPECT_NE(engine.find("Scene7Marker"), nullptr);
}

TEST_F(ButtonBar, TheQuitButtonAndTheQuitKeyGoBackToTheMenu) {
    engine.system<Input>().inject_button_tap(buttons::Quit);
    frames(1);
    EXPECT_EQ(engine.scene_name(), "Menu");
}

TEST_F(ButtonBar, QuitApplicationAsksThePlatformToQuit) {
    // The platform merely notes the request, so the test process carries on.
    quit->QuitApplication();
    EXPECT_TRUE(engine.app().quit_requested());
}

TEST_F(Loading, TheTitleScreenHidesItsButtonAndSetsTheQualityOnAFreshStore) {
    assets.write("scenes/PreMenu.json", R"({"objects": [
        {"name": "Title", "components": [{"type": "AudioSource", "play_on_awake": false}, {"type": "Quit"}, {"type": "PreMenu"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"name": "Button"}]}]})");
    ASSERT_TRUE(engine.load_scene_now("PreMenu"));
    engine.time().set_scale(0);  // as a level left paused
    frames(1);
    EXPECT_FALSE(engine.find("Canvas/Button")->active_self());
    // With no quality stored, the title screen writes 4, which the settings screen later finds
    // there.
    EXPECT_FLOAT_EQ(prefs().get_float(keys::qualityLevelQuorlex), 4.0f);
    EXPECT_EQ(engine.time().scale(), 1);

    // The second visit starts with a value in the store, and the default must not overwrite the
    // player's choice.
    prefs().set_float(keys::qualityLevelQuorlex, 2.0f);
    ASSERT_TRUE(engine.load_scene_now("PreMenu"));
    frames(1);
    EXPECT_FLOAT_EQ(prefs().get_float(keys::qualityLevelQuorlex), 2.0f) << "a stored quality stays";
}

TEST_F(Loading, TheSmallMenusLoadTheirScenes) {
    GameObject& buttons = object("Buttons");
    // Every round loads a scene, which would destroy the buttons and leave the three references
    // below dangling.
    engine.keep_on_scene_load(buttons);
    auto& title = *buttons.add_component<PreMenu>();
    auto& minimal = *buttons.add_component<MenuFunctions>();
    auto& back = *buttons.add_component<ReturnToMenu>();
    const struct {
        std::function<void()> press;
        std::vector<std::string> scenes;
    } cases[] = {
        {[&] { title.Settings(); }, {"Settings"}},
        {[&] { title.Play(); }, {"Menu"}},
        {[&] { back.ReturnToMenuScript(); }, {"Menu"}},
        {[&] { minimal.Play(); }, {"Loading", "Scene1"}},
    };
    for (const auto& c : cases) {
        // Starting from the game makes a return to the menu visible as a change of scene.
        ASSERT_TRUE(engine.load_scene_now("Game"));
        c.press();
        std::vector<std::string> seen = scenes_in_a_second();
        seen.erase(seen.begin());  // the level the press came from
        EXPECT_EQ(seen, c.scenes);
    }
    title.Quit();
    EXPECT_TRUE(engine.app().quit_requested());
}

}  // namespace
}  // namespace qx
