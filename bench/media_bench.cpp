// Per-frame cost of the headless media modules, and the load-time cost of making the sounds.
#include <benchmark/benchmark.h>

#include "platform/animation/animation.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/render/material.hpp"

namespace qx {
namespace {

constexpr int emitters = 50;
constexpr int per_emitter = 200;

// 50 full emitters of 200 particles each: 10,000 particles stepped per frame.
void particle_frame(benchmark::State& state, bool colliding) {
    Engine engine;
    for (int i = 0; i < emitters; ++i) {
        auto* ps = engine.create_object("Smoke").add_component<ParticleSystem>();
        ps->max_particles = per_emitter;
        ps->start_lifetime = 1e6f;
        ps->gravity_modifier = 0.1f;
        ps->collision_enabled = colliding;
        ps->emit(per_emitter);
    }
    ParticleModule& module = engine.system<ParticleModule>();
    // A ground plane far below: every particle asks, none hits.
    module.set_collision_query([](glm::vec3, glm::vec3 to, int) -> std::optional<ParticleHit> {
        if (to.y < -1e9f) return ParticleHit{};
        return std::nullopt;
    });
    module.step(0);
    for (auto _ : state) module.step(1 / 60.0f);
    state.SetItemsProcessed(state.iterations() * emitters * per_emitter);
}

void BM_ParticleFrame(benchmark::State& state) { particle_frame(state, false); }
void BM_ParticleFrameColliding(benchmark::State& state) { particle_frame(state, true); }
BENCHMARK(BM_ParticleFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticleFrameColliding)->Unit(benchmark::kMicrosecond);

// 200 locomotives with spinning wheels (two curves each).
void BM_AnimationFrame(benchmark::State& state) {
    Engine engine;
    const AnimationClip* wheels = engine.system<AnimationLibrary>().clip("wheel_spin");
    for (int i = 0; i < 200; ++i) {
        GameObject& loco = engine.create_object("Loco");
        loco.set_active(false);
        engine.create_object("WheelFront", &loco.transform());
        engine.create_object("WheelBack", &loco.transform());
        loco.add_component<Animation>()->clips.push_back(wheels);
        loco.set_active(true);
    }
    AnimationSystem& system = engine.system<AnimationSystem>();
    for (auto _ : state) system.after_update();
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

// Every sound of the game, made from its recipe (paid once per clip, at first use).
void BM_SynthesiseAllSounds(benchmark::State& state) {
    for (auto _ : state) {
        Engine engine;
        AudioLibrary& library = engine.system<AudioLibrary>();
        for (const std::string& name : library.names()) benchmark::DoNotOptimize(library.find(name));
    }
}
BENCHMARK(BM_SynthesiseAllSounds)->Unit(benchmark::kMillisecond);

// A per-object material copy against copying a bare transform matrix.
void BM_MatrixCopy(benchmark::State& state) {
    glm::mat4 m(1.0f);
    for (auto _ : state) {
        glm::mat4 copy = m;
        benchmark::DoNotOptimize(copy);
    }
}
void BM_MaterialCopy(benchmark::State& state) {
    Material m(default_shader(), "loco");
    m.set_color("_RimColor", glm::vec4(1));
    m.set_texture_offset("_MainTex", {0.5f, 0});
    for (auto _ : state) {
        Material copy = m;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_MatrixCopy);
BENCHMARK(BM_MaterialCopy);

}  // namespace
}  // namespace qx
