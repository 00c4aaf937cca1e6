#pragma once
// An enemy train, or a road vehicle: a fixed signed speed, an optional one-off acceleration,
// turning back when it meets another enemy train, and its own wagon chain.
#include <vector>

#include "platform/animation/animation.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "platform/reflection.hpp"

namespace qx {

class DriverDeathTrain : public Behaviour {
public:
    bool cutGUI = false;  // frozen for good once set
    float trainspeed = 5;
    std::vector<Ref<Rigidbody>> TrailersPositive;
    std::vector<float> GapsPositive;
    Ref<Animation> AnimatedBody;
    float InitialGap = 6;
    float SpeedInversion = 0;
    float PitchInversion = 0;
    Ref<AudioSource> source;
    int PosNo = 0;
    Ref<ParticleSystem> SmokeParticles;
    Ref<ParticleSystem> em;
    float emitRate = 0;
    int speedVariable = 4;
    bool Accelerate = false;
    float topSpeed = 0;

    void Reverse();

    void start() override;
    void update() override;
    void fixed_update() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(Schema<DriverDeathTrain>& s);
};

}  // namespace qx
