#pragma once
// A homing bomb dropped by a plane: it steers toward the nearest of the player's targets and
// deals one bomb hit to the first it strikes; on the ground it only explodes.
//
// Spent bombs go back to their pool instead of being destroyed, so bombing allocates nothing
// once the pool has grown; a bomb handed out again starts whole, with its template's steering.
#include <vector>

#include "foundation/object_pooler.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/physics/components.hpp"

namespace qx {

class Bomb : public PoolObject {
public:
    std::vector<Ref<GameObject>> TargetsGO;
    std::vector<Ref<Transform>> Targets;
    Ref<Transform> selectedTarget;
    bool targetAcquired = false;
    const AudioClip* BombExplosion = nullptr;
    Ref<AudioSource> audioSource;
    Ref<GameObject> BombBody;
    Ref<Collider> m_Collider;
    Ref<Rigidbody> rigidbody;
    float rocketTurnSpeed = 0;  // degrees per second
    float rocketSpeed = 0;      // metres per second
    float randomOffset = 0;     // metres of aim wobble

    void OnAwake() override;
    Routine SelfDestruct();

    void awake() override;
    void fixed_update() override;
    void late_update() override;
    void on_trigger_enter(Collider& other) override;
    void on_collision_enter(const Collision& collision) override;

    static void describe(Schema<Bomb>& s);

private:
    void explode();
    float template_turn_speed_ = 0;
    float template_offset_ = 0;
    bool exploded_ = false;
};

}  // namespace qx
