// Handing a pooled copy out and taking it back, in steady state, against what the pool saves:
// copying the template and destroying the copy for every shot, and the bare activation that
// every hand-out pays. Heap allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <array>

#include "allocation_counter.hpp"
#include "app/game_types.hpp"
#include "foundation/object_pooler.hpp"

namespace {

// A bullet-like template: a pooled root with a child, inactive in the scene.
struct World {
    World() {
        qx::register_game_types();
        qx::GameObject& holder = engine.create_object("BulletPooler");
        pooler = holder.add_component<qx::ObjectPooler>();
        shot = &engine.create_object("Shot");
        shot->set_active(false);
        shot->add_component<qx::PoolObject>();
        engine.create_object("Mesh", &shot->transform());
    }
    qx::Engine engine;
    qx::ObjectPooler* pooler;
    qx::GameObject* shot;
};

// Eight shots in flight: each step hands one out and takes the oldest back.
void BM_PoolGetReturn(benchmark::State& state) {
    World w;
    w.pooler->CreatePool("bullet", *w.shot, 8);
    std::array<qx::GameObject*, 8> in_flight{};
    std::size_t next = 0;
    const glm::quat facing(1, 0, 0, 0);
    auto step = [&](float x) {
        if (in_flight[next]) w.pooler->ReturnObjectToQueue(*in_flight[next]);
        in_flight[next] = w.pooler->GetObject("bullet", {x, 1, 0}, facing);
        next = (next + 1) % in_flight.size();
    };
    for (int i = 0; i < 256; ++i) step(static_cast<float>(i));  // grow every list to its working size
    const long long before = qx::bench::allocations.load();
    float x = 0;
    for (auto _ : state) {
        step(x);
        x += 0.5f;
    }
    qx::bench::report_allocations(state, before);
    if (w.pooler->transform().find("bullet pool")->child_count() != 8) state.SkipWithError("the pool grew in steady state");
}
BENCHMARK(BM_PoolGetReturn);

// What the pool saves: a fresh copy per shot, destroyed at the end of its frame.
void BM_InstantiateDestroy(benchmark::State& state) {
    World w;
    const glm::quat facing(1, 0, 0, 0);
    const long long before = qx::bench::allocations.load();
    float x = 0;
    for (auto _ : state) {
        qx::GameObject& copy = w.engine.instantiate(*w.shot, {x, 1, 0}, facing);
        copy.set_active(true);
        w.engine.destroy(copy);
        w.engine.tick(0);
        x += 0.5f;
    }
    qx::bench::report_allocations(state, before);
}
BENCHMARK(BM_InstantiateDestroy);

// The floor under every hand-out: switching one copy on, placing it and switching it off.
void BM_ActivateDeactivate(benchmark::State& state) {
    World w;
    // Below two levels of parents, as the pool keeps its copies.
    qx::GameObject& container = w.engine.create_object("bullet pool", &w.pooler->transform());
    qx::GameObject& copy = w.engine.instantiate(*w.shot, &container.transform());
    const glm::quat facing(1, 0, 0, 0);
    for (int i = 0; i < 16; ++i) copy.set_active(!copy.active_self());
    const long long before = qx::bench::allocations.load();
    float x = 0;
    for (auto _ : state) {
        copy.set_active(true);
        copy.transform().set_position_and_rotation({x, 1, 0}, facing);
        copy.set_active(false);
        x += 0.5f;
    }
    qx::bench::report_allocations(state, before);
}
BENCHMARK(BM_ActivateDeactivate);

}  // namespace
