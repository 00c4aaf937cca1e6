// Taking a pickup in the Sandbox: the tally's update (a star lit, coins shown and stored), the
// spawner placing a replacement, and the whole take with the wagon that joins. Heap
// allocations are counted by replacing the global operator new; the tally's figure is also set
// against a bare store write, the floor under every coin.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "allocation_counter.hpp"
#include "app/game_types.hpp"
#include "effects/instantiation1.hpp"
#include "level/enemy_moniter.hpp"
#include "level/star_contact.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "platform/prefs.hpp"
#include "trains/driver.hpp"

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

// The floor: one durable write of the balance.
void BM_StoreBalance(benchmark::State& state) {
    Level level;
    qx::Prefs& prefs = level.engine->prefs();
    for (int i = 0; i < 16; ++i) prefs.set_int("QuorlexWealthStatus", i);
    const long long before = qx::bench::allocations.load();
    int coins = 0;
    for (auto _ : state) prefs.set_int("QuorlexWealthStatus", coins++);
    qx::bench::report_allocations(state, before);
}
BENCHMARK(BM_StoreBalance);

// A star and 5 coins, as every pickup asks of the tally; past the quota the star is ignored, so
// the count is held just short of it to light a star every time.
void BM_TallyUpdate(benchmark::State& state) {
    Level level;
    qx::EnemyMoniter& tally = *level.tally;
    for (int i = 0; i < 16; ++i) tally.AddMoney(5);
    const long long before = qx::bench::allocations.load();
    for (auto _ : state) {
        tally.StarsQuantity = 0;
        tally.UpdateStars();
        tally.AddMoney(5);
    }
    qx::bench::report_allocations(state, before);
}
BENCHMARK(BM_TallyUpdate);

// The replacement pickup: every point listed again and a pickup placed, as a new copy of its
// template (the baseline) or as a taken pickup that has switched itself off (the steady state
// of a level). Only the placement is counted.
void spend(qx::instantiation1& spawner) {
    for (const qx::instantiation1::Placed& p : spawner.placed()) {
        if (!p.copy->active_self()) continue;
        p.copy->get_component<qx::StarContact>()->Lift = true;  // as a take leaves it once it has switched off
        p.copy->set_active(false);
    }
}

void spawn_replacements(benchmark::State& state, bool reuse) {
    Level level;
    qx::instantiation1& spawner = *level.spawner;
    spend(spawner);
    long long counted = 0;
    for (auto _ : state) {
        const long long before = qx::bench::allocations.load();
        spawner.spawnerSingle();
        counted += qx::bench::allocations.load() - before;
        if (reuse) {
            state.PauseTiming();
            spend(spawner);
            state.ResumeTiming();
        }
    }
    state.counters["allocs_per_op"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
    state.counters["copies"] = static_cast<double>(spawner.placed().size());
    state.counters["candidates"] = static_cast<double>(spawner.spawnTR.size());
}
void BM_SpawnNewCopy(benchmark::State& state) { spawn_replacements(state, false); }
void BM_SpawnReplacement(benchmark::State& state) { spawn_replacements(state, true); }
BENCHMARK(BM_SpawnNewCopy)->Iterations(1000);
BENCHMARK(BM_SpawnReplacement)->Iterations(1000);

// The take itself, as the locomotive enters one of the pickups on the track, in a level's steady
// state: the replacement is a spent pickup placed again, and the wagon that will join is a new
// copy (the train grows by one body for good). Only the take is counted.
void BM_TakePickup(benchmark::State& state) {
    Level level;
    qx::Driver& d = *level.driver;
    d.GogoStart();
    d.SpeedSlider(10);
    level.engine->tick(1.0f / 60);
    qx::instantiation1& spawner = *level.spawner;
    qx::Collider& loco = *d.get_component<qx::Collider>();
    long long counted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qx::StarContact* pickup = nullptr;
        for (const qx::instantiation1::Placed& p : spawner.placed()) {
            auto* c = p.copy->get_component<qx::StarContact>();
            if (p.copy->active_self() && !c->Lift) pickup = c;
        }
        const long long before = qx::bench::allocations.load();
        state.ResumeTiming();
        pickup->on_trigger_enter(loco);
        state.PauseTiming();
        counted += qx::bench::allocations.load() - before;
        pickup->game_object().set_active(false);  // as it ends up once the wagon has joined
        level.engine->tick(1.0f / 60);
        state.ResumeTiming();
    }
    state.counters["allocs_per_op"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TakePickup)->Iterations(300);

// What the take spends on the wagon: one copy of the wagon template.
void BM_NewWagon(benchmark::State& state) {
    Level level;
    qx::GameObject& wagon = *level.engine->prefab("pickup_wagon");
    const long long before = qx::bench::allocations.load();
    for (auto _ : state) level.engine->instantiate(wagon, {0, -50, 0}, glm::quat(1, 0, 0, 0));
    qx::bench::report_allocations(state, before);
}
BENCHMARK(BM_NewWagon)->Iterations(300);

}  // namespace
