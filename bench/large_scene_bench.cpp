// Loading and unloading a large scene: as many top-level objects as a level author cares to
// write, or the same number as children of one object. Both should grow linearly.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_types.hpp"
#include "platform/engine.hpp"

namespace {

// A temporary asset folder with the scenes "Big" and "Empty", removed again by the destructor.
class Assets {
public:
    explicit Assets(long objects, bool nested) {
        // A writable array, because mkdtemp puts the real name in place of the X's.
        char name[] = "/tmp/qx-load-bench-XXXXXX";
        if (!mkdtemp(name)) return;
        dir_ = name;
        std::filesystem::create_directories(dir_ + "/scenes");
        std::ofstream(dir_ + "/scene_list.json") << R"(["Big", "Empty"])";
        std::ofstream(dir_ + "/scenes/Empty.json") << R"({"objects": []})";
        std::ofstream big(dir_ + "/scenes/Big.json");
        big << (nested ? R"({"objects": [{"name": "Root", "children": [)" : R"({"objects": [)");
        for (long i = 0; i < objects; ++i) {
            // Objects lie in rows of 100: number 250 is at (50, 0, 2).
            big << (i ? "," : "") << R"({"name": "o)" << i << R"(", "tag": "Tile2", "position": [)" << i % 100 << ", 0, "
                << i / 100 << "]}";
        }
        // The nested form also closes the children array and Root.
        big << (nested ? "]}]}" : "]}");
    }
    ~Assets() {
        // With an error code, a failed removal does not throw out of the destructor.
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// An iteration is one load of Big plus the change to Empty that unloads it; writing the files is
// not timed. The engine is declared after the assets, so it is gone before the folder is.
void load_and_unload(benchmark::State& state, bool nested) {
    qx::register_game_types();
    const Assets assets(state.range(0), nested);
    qx::EngineOptions o;
    o.assets_dir = assets.dir();
    qx::Engine engine(o);
    for (auto _ : state) {
        if (!engine.load_scene_now("Big")) state.SkipWithError("the scene does not load");
        engine.load_scene_now("Empty");
    }
    // Linear growth shows as a steady items rate across the sizes. Root is not counted.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadTopLevelObjects(benchmark::State& state) { load_and_unload(state, false); }
void BM_LoadChildrenOfOne(benchmark::State& state) { load_and_unload(state, true); }
BENCHMARK(BM_LoadTopLevelObjects)->Arg(10000)->Arg(100000)->Arg(800000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadChildrenOfOne)->Arg(10000)->Arg(100000)->Arg(800000)->Unit(benchmark::kMillisecond);

}  // namespace
