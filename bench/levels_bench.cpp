// Every level's load time, and a frame of play (logic and physics, no drawing) on each level
// with the bot driving, its own decisions left out of the time; the Sandbox's frame is the
// baseline in the same run. BM_BotStep is what the bot's decisions cost a frame on average.
#include <benchmark/benchmark.h>

#include <string>

#include "app/game_types.hpp"
#include "app/level_bot.hpp"
#include "platform/engine.hpp"

namespace {

std::string level(int n) { return "Scene" + std::to_string(n); }

void BM_LevelLoad(benchmark::State& state) {
    qx::register_game_types();
    qx::Engine engine;
    const std::string name = level(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        if (!engine.load_scene_now(name)) state.SkipWithError(("cannot load " + name).c_str());
    }
    state.SetLabel(name);
}
BENCHMARK(BM_LevelLoad)->DenseRange(0, 20)->Unit(benchmark::kMillisecond);

// A frame at 60 frames per second after 20 s of play, the bot deciding as it goes.
void frame_of(benchmark::State& state, const std::string& name) {
    qx::register_game_types();
    qx::Engine engine;
    if (!engine.load_scene_now(name)) return state.SkipWithError(("cannot load " + name).c_str());
    qx::LevelBot bot(engine);
    for (int i = 0; i < 20 * 60; ++i) {
        bot.step();
        engine.tick(1.0f / 60);
    }
    for (auto _ : state) {
        state.PauseTiming();
        bot.step();
        state.ResumeTiming();
        engine.tick(1.0f / 60);
    }
    state.SetLabel(name);
}

void BM_LevelFrame(benchmark::State& state) { frame_of(state, level(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_LevelFrame)->DenseRange(0, 20)->Unit(benchmark::kMicrosecond);

void BM_SandboxFrame(benchmark::State& state) { frame_of(state, "Sandbox"); }
BENCHMARK(BM_SandboxFrame)->Unit(benchmark::kMicrosecond);

// The largest network: the bot's step, a decision every 0.2 s spread over the frames.
void BM_BotStep(benchmark::State& state) {
    qx::register_game_types();
    qx::Engine engine;
    if (!engine.load_scene_now("Scene18")) return state.SkipWithError("cannot load Scene18");
    qx::LevelBot bot(engine);
    for (int i = 0; i < 20 * 60; ++i) {
        bot.step();
        engine.tick(1.0f / 60);
    }
    for (auto _ : state) {
        bot.step();
        state.PauseTiming();
        engine.tick(1.0f / 60);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BotStep)->Unit(benchmark::kMicrosecond);

}  // namespace
