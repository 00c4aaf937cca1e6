/*
 * Step asks GetRandomClip for a clip and plays it once through the audio source.
 */
#include "effects/foot_steps.hpp"


namespace qx {

void FootSteps::Step() { audioSource->play_one_shot(GetRandomClip()); }

// The count itself is not drawn: three clips give index 0, 1 or 2. The same clip may come twice
// running.
const AudioClip* FootSteps::GetRandomClip() { return require_at(clips, engine().random().range(0, static_cast<int>(clips.size())), "clips"); }

void FootSteps::describe(Schema<FootSteps>& s) {
    s.field("clips", &FootSteps::clips).field("audioSource", &FootSteps::audioSource).operation("Step", &FootSteps::Step);
}

}  // namespace qx
