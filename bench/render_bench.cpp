// Frame time for a busy level: 2,000 mixed toys drawn offscreen at 1280x720, with instanced
// batching on and off, plus the CPU cost of ordering them.
#include <memory>
#include <random>
#include <string>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>
#include <glm/gtc/matrix_transform.hpp>

#include "app/gfx/gl_context.hpp"
#include "app/gfx/renderer.hpp"

namespace {

using namespace qx::gfx;

// A seeded scene is laid out once as a list of draw items and then processed unchanged in each
// iteration, so differences between runs come from the drawing and not the content. Items name
// their mesh by its position in the scene's mesh list. Whoever consumes them must therefore supply
// meshes or bounds in that same order: frame_time uploads them to a renderer, while the plan
// benchmark needs only their bounds and no GL context.
constexpr int object_count = 2000;

struct Scene {
    // The disc has to stay last: shadows take the last entry, and the other items pick at random
    // from those before it.
    std::vector<MeshData> meshes{make_box(), make_sphere(), make_cylinder(), make_cone(),
                                 make_torus(), make_plane(), make_disc()};
    Frame frame;

    Scene() {
        std::mt19937 random(7);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Roughly a level's mix: mostly toon solids, some standard and see-through ones, and a
        // blob shadow under many of them.
        const Shader shaders[] = {Shader::toon_basic, Shader::toon_basic, Shader::toon_basic, Shader::toon_basic,
                                  Shader::toon_basic, Shader::toon_basic, Shader::toon_basic, Shader::toon_basic,
                                  Shader::standard,   Shader::standard,   Shader::standard,   Shader::transparent_diffuse,
                                  Shader::transparent_diffuse, Shader::blob_shadow, Shader::blob_shadow,
                                  Shader::blob_shadow};
        const auto disc = static_cast<MeshId>(meshes.size() - 1);
        frame.camera.view = glm::lookAt(glm::vec3(0, 22, 34), glm::vec3(0, 0, -4), glm::vec3(0, 1, 0));
        for (int i = 0; i < object_count; ++i) {
            DrawItem item;
            // Repeats in the table act as weights. Of its 16 entries 8 are toon, so about 1,000 of
            // the 2,000 items are, with about 375 standard, 250 see-through and 375 shadows.
            item.shader = shaders[random() % std::size(shaders)];
            const bool shadow = item.shader == Shader::blob_shadow;
            item.mesh = shadow ? disc : static_cast<MeshId>(random() % (meshes.size() - 1));
            // A grid of 50 columns and 40 rows, 1.2 apart. Item 123 is in column 23 of row 2, at x
            // = -2.4 and z = 9.6. Shadows lie just above height 0.
            const glm::vec3 at{(i % 50) * 1.2f - 30.0f, shadow ? 0.01f : 0.5f, -(i / 50) * 1.2f + 12.0f};
            // The scale is applied to the mesh before the move, so it changes an item's size and
            // not its place in the grid.
            item.model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(0.4f + 0.6f * unit(random)));
            item.color = glm::vec4(hsv_to_rgb(unit(random), 0.8f, 0.9f), shader_blends(item.shader) ? 0.6f : 1.0f);
            frame.items.push_back(item);
        }
        frame.ui.push_back(UiQuad{{1180, 20, 80, 80}, palette::ui_button, 40.0f});
        frame.ui.push_back(UiText{"123", {60, 40}, 36.0f});
    }
};

void frame_time(benchmark::State& state, bool batching) {
    std::string error;
    const auto context = GlContext::create({.offscreen = true}, error);
    if (!context) {
        state.SkipWithError(("no GL context: " + error).c_str());
        return;
    }
    qx::Log log;
    // Declared after the context, so it is destroyed while the context still exists.
    Renderer renderer(log, {.offscreen = true, .batching = batching});
    Scene scene;
    for (const MeshData& mesh : scene.meshes) renderer.add_mesh(mesh);
    for (auto _ : state) {
        renderer.draw(scene.frame, {1280, 720});
        glFinish();  // count the GPU's work, not just the submission
    }
    // Taken once after the loop; the same frame is drawn each time.
    const FrameStats& s = renderer.stats();
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["items_drawn"] = s.items_drawn;
    state.counters["items_culled"] = s.items_culled;
}

void BM_Frame2000Batched(benchmark::State& state) { frame_time(state, true); }
void BM_Frame2000Unbatched(benchmark::State& state) { frame_time(state, false); }
// Wall-clock time, because the wait in glFinish is largely not CPU time of this thread.
BENCHMARK(BM_Frame2000Batched)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Frame2000Unbatched)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawPlan2000(benchmark::State& state) {
    Scene scene;
    std::vector<MeshBounds> bounds;
    // One entry per mesh in list order, so that an item's mesh id finds its own bounds.
    for (const MeshData& mesh : scene.meshes) bounds.push_back({mesh.bounds().center(), mesh.bounding_radius()});
    const glm::mat4 projection = scene.frame.camera.projection(1280.0f / 720.0f);
    // Kept outside the loop and handed to each call, so creating and destroying the plan is not
    // timed.
    DrawPlan plan;
    for (auto _ : state) {
        build_draw_plan(scene.frame.items, bounds, scene.frame.camera.view, projection, true, plan);
        benchmark::DoNotOptimize(plan.batches.data());
    }
    state.counters["batches"] = static_cast<double>(plan.batches.size());
}
BENCHMARK(BM_DrawPlan2000)->Unit(benchmark::kMicrosecond);

}  // namespace
