// The Sandbox as a player drives it (tests/sandbox_drive.hpp), headless.
//   BM_SandboxFrame: one frame in the steady state after the warm-up, as many frames as fit
//   before the game is lost; allocations_per_frame (operator new calls) and x_real_time
//   (simulated seconds per second of the run).
//   BM_SandboxLoad: what `quorlex sim --frames 1` does besides starting the process: the
//   engine, the scene loaded, one frame, and everything torn down again.
#include <benchmark/benchmark.h>

#include "allocation_counter.hpp"
#include "sandbox_drive.hpp"

namespace {

void BM_SandboxFrame(benchmark::State& state) {
    qx::testing::SandboxDrive sandbox;
    sandbox.warm_up();
    if (!sandbox.error.empty()) return state.SkipWithError(sandbox.error.c_str());
    const long long before = qx::bench::allocations.load();
    for (auto _ : state) sandbox.frame();
    if (!sandbox.playing()) return state.SkipWithError("the game ended while it was measured");
    double frames = static_cast<double>(state.iterations());
    qx::bench::report_allocations(state, before, "allocations_per_frame");
    state.counters["x_real_time"] = benchmark::Counter(frames / 60, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SandboxFrame)
    ->Iterations(qx::testing::SandboxDrive::steady_end - qx::testing::SandboxDrive::warm_up_frames)
    ->Unit(benchmark::kMicrosecond);

void BM_SandboxLoad(benchmark::State& state) {
    qx::register_game_types();
    for (auto _ : state) {
        qx::Engine engine;
        engine.system<qx::Input>().inject_resize(1280, 720);
        if (!engine.load_scene_now("Sandbox")) return state.SkipWithError("the Sandbox did not load");
        engine.tick(1.0f / 60);
    }
}
BENCHMARK(BM_SandboxLoad)->Unit(benchmark::kMillisecond);

}  // namespace
