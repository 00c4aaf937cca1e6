#include "effects/foot_steps.hpp"

#include "foundation/scene_lists.hpp"

namespace qx {

void FootSteps::Step() { audioSource->play_one_shot(GetRandomClip()); }

const AudioClip* FootSteps::GetRandomClip() { return random_element(clips, engine().random(), "clips"); }

void FootSteps::describe(Schema<FootSteps>& s) {
    s.field("clips", &FootSteps::clips).field("audioSource", &FootSteps::audioSource).operation("Step", &FootSteps::Step);
}

}  // namespace qx
