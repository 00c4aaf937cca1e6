#include "effects/pooled_effect.hpp"

#include "platform/audio/audio_source.hpp"
#include "platform/particles/particle_system.hpp"

namespace qx {

namespace {

// Over the object and everything below it, without building a list: this runs for every hit.
template <class T, class F>
void for_each_below(GameObject& go, F&& f) {
    for (const auto& c : go.components()) {
        if (T* t = component_cast<T>(c.get())) f(*t);
    }
    for (Transform* child : go.transform().children()) for_each_below<T>(child->game_object(), f);
}

}  // namespace

void PooledEffect::OnAwake() {
    for_each_below<ParticleSystem>(game_object(), [](ParticleSystem& p) {
        // Particles left from the last use would show where the effect stood then; a system
        // that started on activation has its burst queued already.
        p.clear();
        if (p.time() > 0 || !p.is_emitting()) {
            p.stop();
            p.play();
        }
    });
    for_each_below<AudioSource>(game_object(), [](AudioSource& a) {
        if (a.clip && !a.play_on_awake) a.play();
    });
    Done(lifetime);
}

void PooledEffect::describe(Schema<PooledEffect>& s) { s.field("lifetime", &PooledEffect::lifetime); }

}  // namespace qx
