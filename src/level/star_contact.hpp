#pragma once
// A pickup on the track. The player's train running through it takes it once: a star, 5 coins,
// a new wagon at the end of the train and a fresh pickup elsewhere; a tanker also refills health
// and a force-field pickup gives a charge. Then it lifts away with its sound and spray.
#include "platform/audio/audio_source.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "platform/reflection.hpp"

namespace qx {

class Driver;
class EnemyMoniter;
class ForceField;
class Health;
class RandomColor;
class instantiation1;

class StarContact : public Behaviour {
public:
    Ref<Rigidbody> InstantiableWagon;  // inactive template of the wagon that joins
    Ref<GameObject> Star;
    Ref<GameObject> ParticlesObject;
    bool Lift = false;  // taken
    Ref<ParticleSystem> SprayParticles;
    Ref<ParticleSystem> em;  // the spray's emission control
    const AudioClip* LiftSound = nullptr;
    Ref<GameObject> TrainDriver;
    Ref<GameObject> wagon;  // the wagon model shown on the pickup
    Ref<AudioSource> source;
    Ref<instantiation1> Instantiator;
    Ref<Driver> DriverScript;
    bool isTanker = false;
    bool isForceField = false;
    Ref<GameObject> Refuel_UI;
    Ref<Health> driverHealth;
    Ref<EnemyMoniter> enemyMoniter;
    Ref<RandomColor> randomColor;
    Ref<ForceField> ff;

    Routine Regroup();
    // Back to how a fresh copy of its template stands, for the spawner to place it again.
    void Rearm();

    void awake() override;
    void start() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(Schema<StarContact>& s);

private:
    void refuel();

    // The parts that move once taken, as the template has them.
    glm::quat token_rotation_{1, 0, 0, 0};
    glm::vec3 particles_position_{0.0f};
};

}  // namespace qx
