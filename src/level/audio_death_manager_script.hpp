#pragma once
// The crash sound and three sound slots for dying wagons, beside the player's train. Each
// sound plays when its source is enabled.
#include "platform/reflection.hpp"

namespace qx {

class AudioDeathManagerScript : public Behaviour {
public:
    Ref<GameObject> AudioEngine;
    Ref<GameObject> AudioTrailer1a;
    Ref<GameObject> AudioTrailer2a;
    Ref<GameObject> AudioTrailer3a;
    bool AudioTrailer1 = false;  // slot busy
    bool AudioTrailer2 = false;
    bool AudioTrailer3 = false;
    bool operational = false;  // wagon sounds allowed, from one second into the level

    void EngineAudio();
    void TrailerAudio();
    Routine GoTrailerAudio();
    Routine Pause();

    void start() override;
    static void describe(Schema<AudioDeathManagerScript>& s);
};

}  // namespace qx
