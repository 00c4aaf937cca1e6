// A frame of the level's star display playing its finale (the full row blinking with its
// button, drawn into the immediate-mode GUI) against the same frame with the display switched
// off, and a frame of 200 flashing and scrolling materials against 200 plain turning objects.
// Heap allocations per frame are counted by replacing the global operator new: once warm, the
// goal is 0.
#include <benchmark/benchmark.h>

#include "allocation_counter.hpp"
#include "app/game_types.hpp"
#include "effects/flashing_color.hpp"
#include "effects/rotate_object.hpp"
#include "effects/scroll_texture.hpp"
#include "level/scorer.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs.hpp"

namespace {

using namespace qx;

// A 1920 x 1080 screen and a star display at difficulty 4 (nine stars) with its row full.
struct StarWorld {
    Engine engine;
    Scorer* scorer = nullptr;
    explicit StarWorld(bool shown) {
        register_game_types();
        engine.system<Input>().inject_resize(1920, 1080);
        GameObject& go = engine.create_object("Scorer");
        go.set_active(false);
        scorer = go.add_component<Scorer>();
        scorer->StarGUI.normal.background = "star";
        scorer->StarGUI.normal.background_color = glm::vec4(1);
        scorer->StarGUIfaded = scorer->StarGUI;
        scorer->CompleteGUI = scorer->StarGUI;
        scorer->CompleteGUI.font_size = 96;
        // A cycle far longer than the run, lit from its second frame on.
        scorer->Interval = 1e9f;
        scorer->IntervalMax = 1e9f;
        scorer->Counter = 9;
        scorer->set_enabled(shown);
        engine.prefs().set_int("QX2_DL", 4);
        go.set_active(true);
        for (int i = 0; i < 120; ++i) engine.tick(1.0f / 60);  // the GUI's lists have grown
    }
};

void star_frames(benchmark::State& state, bool shown) {
    StarWorld w(shown);
    const long long before = bench::allocations.load();
    for (auto _ : state) w.engine.tick(1.0f / 60);
    bench::report_allocations(state, before, "allocs_per_frame");
    state.counters["gui_commands"] = static_cast<double>(w.engine.system<Gui>().commands().size());
}

void BM_FrameWithTheStarFinale(benchmark::State& state) { star_frames(state, true); }
void BM_FrameWithoutTheStarDisplay(benchmark::State& state) { star_frames(state, false); }
BENCHMARK(BM_FrameWithTheStarFinale);
BENCHMARK(BM_FrameWithoutTheStarDisplay);

template <class... Effects>
void effect_frames(benchmark::State& state) {
    Engine engine;
    register_game_types();
    for (int i = 0; i < 200; ++i) {
        GameObject& go = engine.create_object("Lamp");
        go.add_component<MeshRenderer>();
        (go.add_component<Effects>(), ...);
    }
    for (int i = 0; i < 10; ++i) engine.tick(1.0f / 60);
    const long long before = bench::allocations.load();
    for (auto _ : state) engine.tick(1.0f / 60);
    bench::report_allocations(state, before, "allocs_per_frame");
}

void BM_FrameOf200FlashingScrollingMaterials(benchmark::State& state) { effect_frames<FlashingColor, ScrollTexture>(state); }
void BM_FrameOf200TurningObjects(benchmark::State& state) { effect_frames<RotateObject>(state); }
BENCHMARK(BM_FrameOf200FlashingScrollingMaterials);
BENCHMARK(BM_FrameOf200TurningObjects);

}  // namespace
