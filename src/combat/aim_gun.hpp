#pragma once
// A gun turret. It keeps candidate targets gathered by tag, picks the nearest one in range
// every frame, turns its barrel toward it and fires pooled bullets at a steady interval while
// the target is close enough. Friendly guns take their bullet, pool size, barrel model and
// shot sound from the gun power bought; enemy guns their interval from their type and the
// difficulty level.
#include <vector>

#include "platform/animation/animation.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"

namespace qx {

class ObjectPooler;
class TrainBotController;

class AimGun : public Behaviour {
public:
    bool isAA = false;  // anti-aircraft: aims only at planes, fires "bulletAA"
    Ref<qx::ObjectPooler> ObjectPooler;
    // Selection takes targets nearer than this; firing needs the squared distance below it.
    float closestDistance = 0;
    float dSqrToTarget = 0;
    bool friendly = false;
    std::vector<Ref<GameObject>> TargetsGO;
    std::vector<Ref<Transform>> Targets;  // in step with TargetsGO; selection reads only this
    Ref<Transform> selectedTarget;
    Ref<GameObject> bullet;  // the friendly level-0 bullet; an enemy gun's only bullet
    Ref<GameObject> bullet2;
    Ref<GameObject> bullet3;
    Ref<GameObject> bullet4;
    Ref<GameObject> bullet5;
    Ref<GameObject> bulletAA;
    Ref<GameObject> muzzleFlash;  // the template of the "impactFlash" pool
    // The template of the "impactFlashSpecial" pool that upgraded guns' hits ask for; without
    // one their hits show no flash.
    Ref<GameObject> muzzleFlashSpecial;
    Ref<Transform> Gun;
    Ref<Transform> DeparturePoint;
    Ref<Transform> DeparturePoint_B;
    bool targetAcquired = false;
    float rateOfFire = 0;
    float rotationDamping = 0;
    bool isFiring = false;
    Ref<AudioSource> audio;
    int GunType = 0;  // enemy guns: 1 one muzzle, 2 two muzzles, 3 anti-aircraft
    Ref<Animation> recoil;
    float difficultyLevel = 0;
    bool isTrainBot = false;  // the robot's own gun: the robot faces what it fires at
    Ref<TrainBotController> TrainBot;
    int GunBarrelType = 0;
    std::vector<Ref<GameObject>> Guns;  // barrel models of gun power 0 to 4
    std::vector<const AudioClip*> laserSounds;  // shot sounds of gun power 1 to 4

    void Shoot();

    void start() override;
    void fixed_update() override;
    void late_update() override;

    static void describe(Schema<AimGun>& s);

private:
    void create_pools(qx::ObjectPooler& pooler);
    void fire(std::string_view pool, const Transform& muzzle);
};

}  // namespace qx
