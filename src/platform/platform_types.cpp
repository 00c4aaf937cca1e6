#include "platform/animation/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/reflection.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {

// Every engine component type, one line each.
void register_platform_types(Registry& r) {
    r.add<Transform>("Transform");
    r.add<AudioSource>("AudioSource");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<Animation>("Animation");
    r.add<Animator>("Animator");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Light>("Light");
}

}  // namespace qx
