// Taking a pickup in the Sandbox: the tally's update (a star lit, coins shown and stored), the
// spawner placing a replacement, and the whole take with the wagon that joins. Heap
// allocations are counted by replacing the global operator new; the tally's figure is also set
// against a bare store write, the floor under every coin.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/game_types.hpp"
#include "effects/instantiation1.hpp"
#include "level/enemy_moniter.hpp"
#include "level/star_contact.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "platform/prefs.hpp"
#include "trains/driver.hpp"

namespace {
std::atomic<long long> allocations{0};
}

// Out of line, so the compiler does not pair an inlined malloc with a delete elsewhere.
[[gnu::noinline]] void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// The Sandbox started and running, its store on disk as in play.
struct Level {
    Level() {
        qx::register_game_types();
        qx::EngineOptions o;
        o.prefs_path = "/tmp/qx-pickup-bench.sqlite3";
        engine = std::make_unique<qx::Engine>(o);
        engine->prefs().erase_all();
        if (!engine->load_scene_now("Sandbox")) std::abort();
        for (int i = 0; i < 30; ++i) engine->tick(1.0f / 60);
        tally = engine->find("LevelTally")->get_component<qx::EnemyMoniter>();
        spawner = engine->find("TrainComplete/Instantiator")->get_component<qx::instantiation1>();
        driver = engine->find("TrainComplete/Train")->get_component<qx::Driver>();
    }
    std::unique_ptr<qx::Engine> engine;
    qx::EnemyMoniter* tally;
    qx::instantiation1* spawner;
    qx::Driver* driver;
};

void report_allocations(benchmark::State& state, long long before) {
    state.counters["allocs_per_op"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

// The floor: one durable write of the balance.
void BM_StoreBalance(benchmark::State& state) {
    Level level;
    qx::Prefs& prefs = level.engine->prefs();
    for (int i = 0; i < 16; ++i) prefs.set_int("QuorlexWealthStatus", i);
    const long long before = allocations.load();
    int coins = 0;
    for (auto _ : state) prefs.set_int("QuorlexWealthStatus", coins++);
    report_allocations(state, before);
}
BENCHMARK(BM_StoreBalance);

// A star and 5 coins, as every pickup asks of the tally; past the quota the star is ignored, so
// the count is held just short of it to light a star every time.
void BM_TallyUpdate(benchmark::State& state) {
    Level level;
    qx::EnemyMoniter& tally = *level.tally;
    for (int i = 0; i < 16; ++i) tally.AddMoney(5);
    const long long before = allocations.load();
    for (auto _ : state) {
        tally.StarsQuantity = 0;
        tally.UpdateStars();
        tally.AddMoney(5);
    }
    report_allocations(state, before);
}
BENCHMARK(BM_TallyUpdate);

// The replacement pickup: every point listed again and a copy of a template placed.
void BM_SpawnReplacement(benchmark::State& state) {
    Level level;
    const long long before = allocations.load();
    for (auto _ : state) level.spawner->spawnerSingle();
    report_allocations(state, before);
    state.counters["candidates"] = static_cast<double>(level.spawner->spawnTR.size());
}
BENCHMARK(BM_SpawnReplacement)->Iterations(2000);

// The take itself, as the locomotive enters a pickup: its replacement, the tally, the lift
// sound and spray and the wagon that will join. Only the take is counted; the frames after it
// (the wagon joining, the pickup switching off) run untimed.
void BM_TakePickup(benchmark::State& state) {
    Level level;
    qx::Driver& d = *level.driver;
    d.GogoStart();
    d.SpeedSlider(10);
    level.engine->tick(1.0f / 60);
    qx::Collider& loco = *d.get_component<qx::Collider>();
    qx::GameObject* templ = level.engine->find("PickupTemplates/StarPickup");
    long long counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qx::GameObject& p = level.engine->instantiate(*templ, {0, -50, 0}, d.transform().rotation());
        level.engine->tick(1.0f / 60);
        auto* pickup = p.get_component<qx::StarContact>();
        const long long before = allocations.load();
        state.ResumeTiming();
        pickup->on_trigger_enter(loco);
        state.PauseTiming();
        counted += allocations.load() - before;
        for (int f = 0; f < 10; ++f) level.engine->tick(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["allocs_per_op"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TakePickup)->Iterations(100);

}  // namespace
