/*
 * Handles the button bar's presses and the "Quit" input, which update polls every frame. start
 * records the running scene's name, and ReplayScene later loads that name again. The operations
 * that leave or reload the scene play the click sound first; pausing does not.
 */
#include "menus/quit.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"

namespace qx {

void Quit::start() {
    sceneName = engine().scene_name();
    scene = engine().build_index();
    // The title screen must contain Canvas/Button, which is hidden there.
    if (sceneName == scenes::PreMenu) require(engine().find(paths::CanvasButton), "the title screen's Canvas/Button").set_active(false);
}

void Quit::update() {
    if (engine().system<Input>().get_button_down(buttons::Quit)) QuitScene();
}

void Quit::click() { require(get_component<AudioSource>(), "the button bar's audio source").play_one_shot(mySound); }

void Quit::QuitScene() {
    click();
    engine().load_scene(scenes::Menu);
}

void Quit::QuitApplication() {
    click();
    engine().app().quit();
}

void Quit::ReplayScene() {
    click();
    engine().load_scene(sceneName);
}

// Each call flips the state: pausing sets the time scale to 0, swaps the pause button for the
// replay button and stops trainSound; the next call undoes all of it.
void Quit::PauseGamePlay() {
    pauseState = !pauseState;
    engine().time().set_scale(pauseState ? 0 : 1);
    pauseButton->set_active(!pauseState);
    replayButton->set_active(pauseState);
    if (pauseState) {
        trainSound->stop();
    } else {
        // Enabled before play, so that a source that was disabled can sound.
        trainSound->set_enabled(true);
        trainSound->play();
    }
}

void Quit::describe(Schema<Quit>& s) {
    s.field("sceneName", &Quit::sceneName)
        .field("mySound", &Quit::mySound)
        .field("scene", &Quit::scene)
        .field("pauseState", &Quit::pauseState)
        .field("pauseButton", &Quit::pauseButton)
        .field("replayButton", &Quit::replayButton)
        .field("trainSound", &Quit::trainSound)
        .operation("QuitScene", &Quit::QuitScene)
        .operation("QuitApplication", &Quit::QuitApplication)
        .operation("ReplayScene", &Quit::ReplayScene)
        .operation("PauseGamePlay", &Quit::PauseGamePlay);
}

}  // namespace qx
