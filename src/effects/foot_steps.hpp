#pragma once
#include <vector>

#include "platform/audio/audio_source.hpp"

namespace qx {

// A footstep sound, one of several at random, on each step of a walking animation (its clip's
// events call Step).
class FootSteps : public Behaviour {
public:
    std::vector<const AudioClip*> clips;
    Ref<AudioSource> audioSource;

    void Step();
    const AudioClip* GetRandomClip();
    static void describe(Schema<FootSteps>& s);
};

}  // namespace qx
