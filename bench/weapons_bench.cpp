// Weapons in steady state. Heap allocations per shot, flash, missile and bomb once the pools
// are warm, each less the allocations of a frame without it in the same world, and with the
// floor that every hand-out pays in the engine (switching a copy with a physics body on and
// off). Then one frame of the Battle in full fight, logic and physics without drawing,
// against a frame of the Sandbox. Heap allocations are counted by replacing operator new.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "allocation_counter.hpp"
#include "app/game_types.hpp"
#include "app/script.hpp"
#include "combat/aim_gun.hpp"
#include "combat/bomb.hpp"
#include "combat/bullet.hpp"
#include "combat/missile.hpp"
#include "effects/pooled_effect.hpp"
#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "platform/scene_manager.hpp"

namespace {

using namespace qx;
constexpr float frame = 1.0f / 60;

// The weapons' own prefabs in a world with a pooler, a player's target and an enemy's one.
struct Armoury {
    Armoury() {
        register_game_types();
        // As in a level: shots pass through each other.
        engine.add_layer("Bullets");
        engine.scene_settings().extra["collisions"] = Json::parse(R"([["Bullets", "Bullets", false]])");
        engine.system<PhysicsSystem>().scene_settings_loaded();
        GameObject& holder = engine.create_object("BulletPooler");
        holder.set_tag(tags::BulletPoolerObject);
        pooler = holder.add_component<ObjectPooler>();
        for (auto [name, tag, z] : {std::tuple{"Good", tags::WeaponsTargetGood, -30.0f}, std::tuple{"Bad", tags::WeaponsTargetBad, 300.0f}}) {
            GameObject& t = engine.create_object(name);
            t.set_tag(tag);
            t.transform().set_position({0, 1, z});
        }
    }
    GameObject& prefab(std::string_view name) { return *engine.prefab(name); }
    // A prefab's pooled template with its life cut short, so a few copies are enough.
    GameObject& short_lived(std::string_view name) {
        GameObject& t = prefab(name);
        if (auto* e = t.get_component<PooledEffect>()) e->lifetime = 0.05f;
        if (auto* b = t.get_component<Bullet>()) b->life = 0.05f;
        return t;
    }
    Engine engine;
    ObjectPooler* pooler;
};

// Allocations per frame with op, less those of a frame of the same world before any op; the
// warm-up between grows every list the op touches to its working size.
void measure(benchmark::State& state, Armoury& a, const std::function<void()>& op, int warm_up = 600) {
    for (int i = 0; i < 60; ++i) a.engine.tick(frame);
    long long before = qx::bench::allocations.load();
    for (int i = 0; i < 300; ++i) a.engine.tick(frame);
    const double plain = static_cast<double>(qx::bench::allocations.load() - before) / 300;
    for (int i = 0; i < warm_up; ++i) {
        op();
        a.engine.tick(frame);
    }
    before = qx::bench::allocations.load();
    for (auto _ : state) {
        op();
        a.engine.tick(frame);
    }
    const double with = static_cast<double>(qx::bench::allocations.load() - before) / static_cast<double>(state.iterations());
    state.counters["allocs_per_op"] = with - plain;
    state.counters["frame_allocs"] = plain;
}

// What every hand-out of a copy with a physics body costs the engine: on, placed, off.
double activation_floor(Armoury& a, GameObject& tmpl) {
    GameObject& copy = a.engine.instantiate(tmpl, &a.pooler->transform());
    for (int i = 0; i < 64; ++i) copy.set_active(!copy.active_self());
    const long long before = qx::bench::allocations.load();
    for (int i = 0; i < 200; ++i) {
        copy.set_active(true);
        copy.transform().set_position({static_cast<float>(i), 1, 0});
        copy.set_active(false);
    }
    a.engine.destroy(copy);
    return static_cast<double>(qx::bench::allocations.load() - before) / 200;
}

void BM_ShotAllocations(benchmark::State& state) {
    Armoury a;
    a.short_lived("bullet_good_0");
    a.short_lived("impact_flash");
    GameObject& turret = a.engine.instantiate(a.prefab("player_turret"));
    a.engine.tick(frame);  // its first frame: the pools
    AimGun& gun = *turret.get_component<AimGun>();
    state.counters["activation_floor"] = activation_floor(a, a.prefab("bullet_good_0"));
    measure(state, a, [&] { gun.Shoot(); });
}
BENCHMARK(BM_ShotAllocations)->Iterations(3000);

void BM_FlashAllocations(benchmark::State& state) {
    Armoury a;
    a.pooler->CreatePool(pools::impactFlash, a.short_lived("impact_flash"), 4);
    state.counters["activation_floor"] = activation_floor(a, a.prefab("impact_flash"));
    measure(state, a, [&] { a.pooler->GetObject(pools::impactFlash, {0, 1, 0}, glm::quat(1, 0, 0, 0)); });
}
BENCHMARK(BM_FlashAllocations)->Iterations(3000);

void BM_MissileAllocations(benchmark::State& state) {
    Armoury a;
    a.pooler->CreatePool(pools::impactFlash, a.short_lived("impact_flash"), 4);
    a.short_lived("crash_cloud");
    a.pooler->CreatePool(pools::missile, a.prefab("missile"), 8);
    state.counters["activation_floor"] = activation_floor(a, a.prefab("missile"));
    // Launched, then striking the ground at once: flash, smoke, back to the pool.
    measure(state, a, [&] {
        GameObject* m = a.pooler->GetObject(pools::missile, {0, 1, 0}, glm::quat(1, 0, 0, 0));
        m->get_component<Missile>()->on_collision_enter(Collision{});
    });
}
BENCHMARK(BM_MissileAllocations)->Iterations(3000);

void BM_BombAllocations(benchmark::State& state) {
    Armoury a;
    a.pooler->CreatePool(pools::impactFlash, a.short_lived("impact_flash"), 4);
    a.pooler->CreatePool(pools::Bomb, a.prefab("bomb"), 5);
    state.counters["activation_floor"] = activation_floor(a, a.prefab("bomb"));
    // Dropped, striking the ground at once; it goes back to the pool 5 s later.
    measure(state, a, [&] {
        GameObject* b = a.pooler->GetObject(pools::Bomb, {0, 20, 0}, glm::quat(1, 0, 0, 0));
        b->get_component<Bomb>()->on_collision_enter(Collision{});
    }, 900);
}
BENCHMARK(BM_BombAllocations)->Iterations(3000);

// A scene driven as a child drives it for the given seconds at 60 frames per second; false
// when the level has ended by then (its clock stands still after the end).
bool drive(Engine& engine, const char* scene, double seconds) {
    register_game_types();
    engine.load_scene_now(scene);
    Script s;
    std::string error;
    s.parse(R"([{"at": 1, "click": "TrainComplete/BUTTONS/ButtonPlay"},
                {"at": 2, "slider": "TrainComplete/BUTTONS/Speed", "value": 6}])", "drive", error);
    for (long f = 0; f < static_cast<long>(seconds * 60); ++f) {
        s.run_due(engine, static_cast<double>(f) / 60, error);
        engine.tick(frame);
    }
    return engine.time().scale() > 0;
}

// From 85 s on: every tower up, the plane bombing, the guns of both sides firing and, at
// 102 s, the first missile salvo. The Sandbox is won by stars at about 19 s, so its frames
// are timed from 5 s on.
constexpr double fight_starts = 85;
constexpr int fight_frames = 1500;
constexpr double sandbox_starts = 5;
constexpr int sandbox_frames = 600;

void BM_BattleFrameAgainstSandbox(benchmark::State& state) {
    double sandbox_seconds = 0;
    {
        Engine sandbox;
        if (!drive(sandbox, "Sandbox", sandbox_starts)) return state.SkipWithError("the Sandbox ended too soon");
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < sandbox_frames; ++i) sandbox.tick(frame);
        sandbox_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Engine battle;
    if (!drive(battle, "Battle", fight_starts)) return state.SkipWithError("the Battle ended before its fight");
    const long long before = qx::bench::allocations.load();
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) battle.tick(frame);
    const double battle_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double n = static_cast<double>(state.iterations());
    state.counters["sandbox_ms_per_frame"] = sandbox_seconds / sandbox_frames * 1e3;
    state.counters["x_sandbox"] = (battle_seconds / n) / (sandbox_seconds / sandbox_frames);
    state.counters["allocs_per_frame"] = static_cast<double>(qx::bench::allocations.load() - before) / n;
    if (battle.log().count(LogLevel::error) != 0) state.SkipWithError("the battle logged errors");
}
BENCHMARK(BM_BattleFrameAgainstSandbox)->Iterations(fight_frames)->Unit(benchmark::kMillisecond);

}  // namespace
