// Loading the game's largest scenes behind a running one at 60 frames a second: the longest
// frame's work while it is built (the goal is under 16 ms) and the whole time, against the same
// scene loaded at once. Each load is the first of its engine, sounds and prefabs still unmade.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <time.h>

#include "app/game_types.hpp"
#include "platform/engine.hpp"
#include "platform/scene_manager.hpp"

namespace {

// This thread's processor time: a frame's own work, without the waits for the worker or the
// pauses other programs on a shared machine cause.
double thread_ms() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

qx::EngineOptions options() {
    qx::EngineOptions o;
    o.prefs_path = ":memory:";
    return o;
}

// The menu has the most objects, the sandbox the most prefab instances, the robot yard a
// navigation mesh to bake.
const char* const scenes[] = {"Menu", "Sandbox", "RobotYard"};

void BM_SceneLoadAsync(benchmark::State& state) {
    qx::register_game_types();
    const char* scene = scenes[state.range(0)];
    state.SetLabel(scene);
    double longest_ms = 0, worst_ms = 0, longest_work_ms = 0, total_ms = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<qx::Engine>(options());
        state.ResumeTiming();
        using clock = std::chrono::steady_clock;
        const auto start = clock::now();
        std::shared_ptr<qx::SceneLoadOperation> load = engine->load_scene_async(scene);
        int n = 0;
        double longest = 0;
        while (!load->is_done()) {
            const auto t0 = clock::now();
            const double work0 = thread_ms();
            engine->tick(1 / 60.0f);
            longest_work_ms = std::max(longest_work_ms, thread_ms() - work0);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(clock::now() - t0).count());
            ++n;
            // At 60 frames a second, as on the device: the worker reads while a frame waits for
            // the display.
            std::this_thread::sleep_until(t0 + std::chrono::microseconds(16667));
        }
        longest_ms += longest;
        worst_ms = std::max(worst_ms, longest);
        total_ms += std::chrono::duration<double, std::milli>(clock::now() - start).count();
        frames += n;
        if (!load->error().empty()) state.SkipWithError(load->error().c_str());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
    // The longest frame of a load, on average over the loads and at worst (a shared machine
    // adds its own pauses to the worst).
    state.counters["longest_frame_ms"] = longest_ms / static_cast<double>(state.iterations());
    state.counters["worst_frame_ms"] = worst_ms;
    state.counters["longest_frame_work_ms"] = longest_work_ms;
    state.counters["total_ms"] = total_ms / static_cast<double>(state.iterations());
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SceneLoadAsync)->Unit(benchmark::kMillisecond)->DenseRange(0, 2)->Iterations(20);

void BM_SceneLoadAtOnce(benchmark::State& state) {
    qx::register_game_types();
    const char* scene = scenes[state.range(0)];
    state.SetLabel(scene);
    for (auto _ : state) {
        state.PauseTiming();
        auto engine = std::make_unique<qx::Engine>(options());
        state.ResumeTiming();
        std::string error;
        if (!engine->load_scene_now(scene, &error)) state.SkipWithError(error.c_str());
        state.PauseTiming();
        engine.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SceneLoadAtOnce)->Unit(benchmark::kMillisecond)->DenseRange(0, 2);

}  // namespace
