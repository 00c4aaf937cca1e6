#pragma once
// One bubble of the player's force field: it moves below the force field's root, registers
// itself, grows to full size while the field is on (or hides while it is off), and stops enemy
// bullets with a spark where they strike.
#include "platform/particles/particle_system.hpp"
#include "platform/reflection.hpp"

namespace qx {

class ForceField;

class ControlParticlesSpawner : public Behaviour {
public:
    Ref<ParticleSystem> cps;  // the impact emitter
    bool isStarterObject = false;  // listed by the scene from the start, so it does not register
    Ref<ForceField> forcefield;
    float tmp9 = 0;
    Ref<GameObject> go;  // the force field's root

    Routine AddToList();
    Routine Expand();
    Routine Deactivate();

    void start() override;
    void on_collision_enter(const Collision& collision) override;

    static void describe(Schema<ControlParticlesSpawner>& s);
};

}  // namespace qx
