#pragma once
// The player's missile launcher: it turns toward the nearest enemy target and, every 100 s,
// fires a salvo of homing missiles from four launch points in turn.
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"

namespace qx {

class ObjectPooler;

class FireMissiles : public Behaviour {
public:
    Ref<qx::ObjectPooler> ObjectPooler;
    Ref<Transform> DeparturePoint1;
    Ref<Transform> DeparturePoint2;
    Ref<Transform> DeparturePoint3;
    Ref<Transform> DeparturePoint4;
    int available = 0;  // missiles left in the salvo
    int counter = 0;    // the launch point that fires next: 0 or 1, 2, 3, 4
    Ref<AudioSource> audio;
    Ref<GameObject> missile;
    std::vector<Ref<GameObject>> TargetsGO;
    std::vector<Ref<Transform>> Targets;  // fixed at start
    Ref<Transform> selectedTarget;
    Ref<Transform> RocketLauncher;
    float rotationDamping = 0;

    void RepeatFireMissile();
    void FireMissile();
    Routine PauseBetweenFiring();

    void start() override;
    void fixed_update() override;

    static void describe(Schema<FireMissiles>& s);

private:
    bool armed_ = false;
};

}  // namespace qx
