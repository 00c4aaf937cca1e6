/*
 * Fetches the particle system at start; emitSpray then switches its emission on and leaves it on.
 */
#include "effects/spray.hpp"

namespace qx {

void Spray::start() { Particles = get_component<ParticleSystem>(); }

void Spray::emitSpray() { Particles->emission_enabled = true; }

void Spray::describe(Schema<Spray>& s) {
    s.field("Particles", &Spray::Particles).operation("emitSpray", &Spray::emitSpray);
}

}  // namespace qx
