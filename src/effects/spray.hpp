#pragma once
// A celebration spray set off at the end of a level.
#include "platform/particles/particle_system.hpp"
#include "platform/reflection.hpp"

namespace qx {

class Spray : public Behaviour {
public:
    Ref<ParticleSystem> Particles;

    void emitSpray();

    void start() override;

    static void describe(Schema<Spray>& s);
};

}  // namespace qx
