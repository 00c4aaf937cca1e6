#pragma once
// A wagon of the player's train that a damaging particle effect hits dies: it floats up, spins,
// shrinks and goes; the star display loses a point and a fresh pickup comes.
#include "platform/reflection.hpp"

namespace qx {

class AudioSkullTrailerDeath;
class Driver;

class TrailerSkullDeath : public Behaviour {
public:
    bool TrailerBool = false;  // dying
    Ref<GameObject> SkullDeathAudio;
    Ref<AudioSkullTrailerDeath> SkullDeathAudioScript;
    Ref<GameObject> Train;
    int AssignedNumber = 0;
    Ref<Driver> AN;

    void DestroyTrailer();
    void SkullDeath();
    void RemoveEntry();

    void start() override;
    void update() override;
    void on_particle_collision(GameObject& emitter) override;

    static void describe(Schema<TrailerSkullDeath>& s);
};

}  // namespace qx
