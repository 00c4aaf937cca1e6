#pragma once
// A homing missile. It picks the nearest enemy target by itself, steers toward it with a
// little wobble and, on striking an enemy target, deals one missile hit. A missile that finds
// nothing gives up after about 11 s.
//
// Spent missiles go back to their pool instead of being destroyed, and their smoke clouds come
// from a pool too, so a salvo allocates nothing once the pools have grown.
#include <vector>

#include "foundation/object_pooler.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/components.hpp"

namespace qx {

class Missile : public PoolObject {
public:
    std::vector<Ref<GameObject>> TargetsGO;
    std::vector<Ref<Transform>> Targets;
    Ref<Transform> selectedTarget;
    bool targetAcquired = false;
    float randomOffset = 0;      // metres of aim wobble
    float rocketTurnSpeed = 0;   // degrees per second
    float rocketSpeed = 0;       // metres per second
    Ref<AudioSource> audioSource;
    float timerSinceLaunch_Contor = 0;
    float objectLifeTimerValue = 0;
    Ref<GameObject> MissileBody;
    Ref<GameObject> crashCloud;

    void OnAwake() override;

    void fixed_update() override;
    void late_update() override;
    void on_trigger_enter(Collider& other) override;
    void on_collision_enter(const Collision& collision) override;

    static void describe(Schema<Missile>& s);

private:
    // Flash and smoke where the missile stands, then back to the pool.
    void explode();
    bool exploded_ = false;
    bool expiring_ = false;
};

}  // namespace qx
