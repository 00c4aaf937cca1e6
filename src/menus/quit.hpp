#pragma once
// The in-level button bar: pause, replay, back to the menu and quit. The "Quit" input button
// (Escape on a desktop, Back on a phone) goes back to the menu.
#include <string>

#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"

namespace qx {

class Quit : public Behaviour {
public:
    std::string sceneName;
    const AudioClip* mySound = nullptr;
    int scene = -1;  // the running scene's index in the scene list
    bool pauseState = false;
    Ref<GameObject> pauseButton;
    Ref<GameObject> replayButton;
    Ref<AudioSource> trainSound;

    void QuitScene();
    void QuitApplication();
    void ReplayScene();
    void PauseGamePlay();

    void start() override;
    void update() override;
    static void describe(Schema<Quit>& s);

private:
    void click();
};

}  // namespace qx
