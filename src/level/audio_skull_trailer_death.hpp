#pragma once
// The sound of a wagon lost to a hazard, played over its own source.
#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"

namespace qx {

class AudioSkullTrailerDeath : public Behaviour {
public:
    const AudioClip* TrailerCrashAudio = nullptr;

    void PlayAudio() {
        require(get_component<AudioSource>(), "an audio source on " + game_object().path()).play_one_shot(TrailerCrashAudio);
    }

    static void describe(Schema<AudioSkullTrailerDeath>& s) {
        s.field("TrailerCrashAudio", &AudioSkullTrailerDeath::TrailerCrashAudio).operation("PlayAudio", &AudioSkullTrailerDeath::PlayAudio);
    }
};

}  // namespace qx
