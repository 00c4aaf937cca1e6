#pragma once
// The player's locomotive: its signed speed, the wagon chain it drags at a gap, the engine
// sound, smoke and running animation, and the end of a level.
#include <string>
#include <vector>

#include "platform/animation/animation.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "platform/reflection.hpp"
#include "trains/wagon_chain.hpp"

namespace qx {

class Driver : public Behaviour {
public:
    bool cutGUI = false;
    float trainspeed = 5;
    int Counter = 0;
    Ref<Rigidbody> ColorTrailer;
    Ref<GameObject> Continue_UI_win;
    Ref<GameObject> Continue_UI_lose;
    bool operate = false;
    std::vector<Ref<Rigidbody>> TrailersPositive;
    std::vector<float> GapsPositive;
    Ref<Animation> AnimatedBody;
    Ref<Animation> TrainBot_Train;
    float InitialGap = 6;
    float InstaTime = 0;
    float SpeedInversion = 0;
    float PitchInversion = 0;
    Ref<AudioSource> source;
    int PosNo = 0;
    Ref<ParticleSystem> SmokeParticles;
    Ref<ParticleSystem> em;  // the smoke's emission control
    float emitRate = 0;
    int speedVariable = 4;
    bool FinishUpBool = false;
    std::string sceneName;
    std::vector<const AudioClip*> Applauses;
    const AudioClip* selectedApplause = nullptr;
    std::vector<Ref<GameObject>> TrainAimGuns;
    std::vector<Ref<GameObject>> AimGunsBad;
    Ref<AudioSource> applauseSource;
    Ref<Transform> HealthParticlestransform;
    int tmpL = 0;
    bool isTrainBot = false;
    Ref<GameObject> StarterTrain;
    Ref<GameObject> botTrain;
    // Set by a buffer stop the train stands against: 1 while it blocks running forwards, -1
    // backwards. The speed control then only runs the train the other way.
    int buffer_block = 0;

    // The on-screen controls.
    void SpeedSlider(float value);
    void GogoStart();
    // Halts the train for 2 s of game time.
    void Pause();
    Routine PauseTime();
    Routine ScaleTime(float start, float end, float time);

    // The end of a level: "Win" or "Lose".
    void FinishUp(std::string condition);
    void StartHealthExpansion();
    Routine finishingUpWin();
    Routine finishingUpLose();
    Routine HealthExpansion();

    void start() override;
    void update() override;
    void fixed_update() override;

    static void describe(Schema<Driver>& s);

private:
    Routine silence_guns(std::vector<Ref<GameObject>> guns);
    void silence_enemy_trains();
};

// The per-step direction gains: both carry the sign of the speed (zero counts as positive).
void update_direction_gains(float v, float& speed_inversion, float& pitch_inversion);

}  // namespace qx
