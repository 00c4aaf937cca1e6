// The cost of the engine's update dispatch against a plain loop of virtual calls.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/engine.hpp"

namespace {

struct Counter : qx::Behaviour {
    int n = 0;
    void update() override { benchmark::DoNotOptimize(++n); }
};

struct PlainBase {
    virtual ~PlainBase() = default;
    virtual void update() = 0;
};
struct PlainCounter : PlainBase {
    int n = 0;
    void update() override { benchmark::DoNotOptimize(++n); }
};

constexpr int count = 10000;

// One engine frame with 10,000 behaviours: update, late update, routines and the rest of the
// frame's fixed work, with nothing else in the scene.
void BM_EngineUpdate10k(benchmark::State& state) {
    qx::Engine engine;
    for (int i = 0; i < count; ++i) engine.create_object("o").add_component<Counter>();
    engine.tick(0.001f);  // runs every start
    for (auto _ : state) engine.tick(0.001f);  // shorter than a physics step: update only
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_EngineUpdate10k);

void BM_PlainVirtualCalls10k(benchmark::State& state) {
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < count; ++i) objects.push_back(std::make_unique<PlainCounter>());
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainVirtualCalls10k);

// The same plain loop with each object allocated between blocks as large as a game object and
// its transform, so the memory walked matches the engine's: what is left of the gap is dispatch.
void BM_PlainVirtualCalls10kSpread(benchmark::State& state) {
    std::vector<std::unique_ptr<char[]>> spacers;
    std::vector<std::unique_ptr<PlainBase>> objects;
    for (int i = 0; i < count; ++i) {
        spacers.emplace_back(new char[sizeof(qx::GameObject)]);
        spacers.emplace_back(new char[sizeof(qx::Transform)]);
        objects.push_back(std::make_unique<PlainCounter>());
    }
    for (auto _ : state) {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainVirtualCalls10kSpread);

// Switching one object with a routine off and on again, alone and among 10,000 routines of
// other objects: stopping an object's routines looks only at its own.
struct Sleeper : qx::Behaviour {
    qx::Routine Sleep() { co_await qx::seconds(1000); }
};

void BM_DeactivateAmongRoutines(benchmark::State& state) {
    qx::Engine engine;
    for (int i = 0; i < state.range(0); ++i) {
        auto* s = engine.create_object("crowd").add_component<Sleeper>();
        s->start_routine(s->Sleep());
    }
    qx::GameObject& mine = engine.create_object("mine");
    auto* s = mine.add_component<Sleeper>();
    for (auto _ : state) {
        s->start_routine(s->Sleep());
        mine.set_active(false);
        mine.set_active(true);
    }
}
BENCHMARK(BM_DeactivateAmongRoutines)->Arg(0)->Arg(10000);

}  // namespace
