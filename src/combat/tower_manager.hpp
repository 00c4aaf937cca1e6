#pragma once
// Raises the level's enemy towers one at a time at random intervals: plays the chosen tower's
// rise, switches its turret and hit target on, counts it on the tally and points the player's
// turrets at it. Its five lists run in step, one entry per tower; destruction and rebuilding
// keep them so, and a scene whose lists differ in length is refused at start.
#include <vector>

#include "combat/aim_gun.hpp"
#include "platform/animation/animation.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"

namespace qx {

class EnemyMoniter;

class TowerManager : public Behaviour {
public:
    std::vector<Ref<GameObject>> tower;  // each tower's object, the one with its TowerResetter
    std::vector<Ref<AimGun>> aimGun;     // disabled until the tower is up
    std::vector<Ref<GameObject>> weaponsTarget;  // inactive until the tower is up
    std::vector<Ref<Animation>> turretAnims;     // each with the clip "Up"
    bool isComplete = false;  // when set, no tower rises any more
    std::vector<bool> turretActive;
    Ref<GameObject> selectedTower;
    Ref<AimGun> selectedaimGun;
    Ref<GameObject> selectedweaponsTarget;
    Ref<AudioSource> selectedSoundSource;
    Ref<Animation> selectedTurretAnim;
    int counter = 0;
    const AudioClip* audioClipUp = nullptr;
    Ref<qx::EnemyMoniter> enemyMoniter;

    Routine LaunchTowers();
    void SelectTower();
    Routine StartSelectTower();
    Routine Start_ReAim_GoodAimers();
    void ReAim_GoodAimers();
    // A destroyed tower's animation entry goes with the rest of its entries.
    void StartRemotelyRemoveTurretAnim(int ident);

    void start() override;

    static void describe(Schema<TowerManager>& s);
};

}  // namespace qx
