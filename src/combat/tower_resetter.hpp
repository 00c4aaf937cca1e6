#pragma once
// A tower's own keeper: once the tower is destroyed it sinks the remains into the ground and
// takes the tower off the tally; ReLoad (called by the scene) builds a fresh tower in place
// and hands it to the tower manager, to rise again.
#include "combat/aim_gun.hpp"
#include "platform/animation/animation.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"

namespace qx {

class EnemyMoniter;
class TowerManager;

class TowerResetter : public Behaviour {
public:
    Ref<GameObject> TowerEnemy;  // the template of the tower built anew
    Ref<Transform> pCylinder1;   // the base: a new tower stands 4 m above it, as its child
    Ref<AimGun> aimGun;
    Ref<GameObject> weaponsTarget;
    Ref<TowerManager> towerManager;
    Ref<Transform> wreckHolder;  // its first child is the remains that ReLoad clears
    const AudioClip* audioClipDescend = nullptr;
    Ref<AudioSource> audioSource;
    Ref<Animation> towerAnim;  // with the clip "Down"
    Ref<GameObject> pPipe1;    // its texture slides as the tower sinks
    Ref<qx::EnemyMoniter> enemyMoniter;

    void Reset();
    Routine StartReset();
    void ReLoad();

    void start() override;

    static void describe(Schema<TowerResetter>& s);
};

}  // namespace qx
