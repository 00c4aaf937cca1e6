// The cost of the engine's update dispatch against a plain loop of virtual calls.
//   BM_UpdateDispatch10k: one engine frame of 10,000 behaviours (update, late update, routines
//   and the rest of the frame's fixed work, nothing else in the scene) timed against the plain
//   loop in the same iteration; x_virtual_loop is the ratio. x_spread_loop is the same against
//   a plain loop whose objects lie between blocks as large as a game object and its transform,
//   so the memory walked matches the engine's.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "compare.hpp"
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

struct PlainLoop {
    std::vector<std::unique_ptr<char[]>> spacers;
    std::vector<std::unique_ptr<PlainBase>> objects;
    explicit PlainLoop(bool spread) {
        for (int i = 0; i < count; ++i) {
            if (spread) {
                spacers.emplace_back(new char[sizeof(qx::GameObject)]);
                spacers.emplace_back(new char[sizeof(qx::Transform)]);
            }
            objects.push_back(std::make_unique<PlainCounter>());
        }
    }
    void run() {
        for (auto& o : objects) o->update();
        benchmark::ClobberMemory();
    }
};

void dispatch(benchmark::State& state, bool spread) {
    qx::Engine engine;
    for (int i = 0; i < count; ++i) engine.create_object("o").add_component<Counter>();
    engine.tick(0.001f);  // runs every start
    PlainLoop plain(spread);
    // shorter than a physics step: update only
    qx::bench::compare(state, spread ? "spread_loop" : "virtual_loop", [&] { engine.tick(0.001f); }, [&] { plain.run(); });
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_UpdateDispatch10k(benchmark::State& state) { dispatch(state, false); }
void BM_UpdateDispatch10kSpread(benchmark::State& state) { dispatch(state, true); }
BENCHMARK(BM_UpdateDispatch10k)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateDispatch10kSpread)->UseManualTime()->Unit(benchmark::kMicrosecond);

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
