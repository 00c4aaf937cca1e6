// The whole drawing path for a busy level: 2,000 mesh renderers (a quarter casting blob shadows)
// on a track, turned into a frame by the scene binding and drawn offscreen at 1280x720, one sample a
// pixel (and once more at the default quality's anti-aliasing). The
// baseline is the renderer alone drawing the same frame built once, so the ratio is what the
// binding adds. The binding is also timed on its own, still and with every object moving (each
// moved shadow casts a ray again).
#include <memory>
#include <string>

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include "app/gfx/gl_context.hpp"
#include "app/gfx/renderer.hpp"
#include "app/scene_renderer.hpp"
#include "app/shot.hpp"
#include "app/game_types.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/components.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace {

using namespace qx;

constexpr int object_count = 2000;

// A fixed scene for all the timings here: ground, camera, light, four rails and the grid of toys.
// The pointers in toys refer to objects the engine created, so they are used only while this
// engine lives.
struct Level {
    Engine engine;
    std::vector<Transform*> toys;

    // The comma operator registers the game types before the engine, the first member, is
    // constructed.
    Level() : engine((register_game_types(), EngineOptions{})) {
        engine.system<Input>().inject_resize(1280, 720);
        GameObject& ground = engine.create_object("Ground");
        ground.transform().set_position({0, -0.5f, 0});
        ground.transform().set_local_scale({200, 1, 200});
        // The toys get no colliders, so the ground is what a shadow's ray can hit below them.
        ground.add_component<BoxCollider>();
        ground.add_component<MeshRenderer>()->mesh.name = "box";
        GameObject& cam = engine.create_object("Main Camera");
        cam.set_tag("MainCamera");
        cam.transform().set_position({0, 22, -34});
        cam.transform().look_at({0, 0, 4});
        cam.add_component<Camera>();
        engine.create_object("Sun").add_component<Light>();
        for (int i = 0; i < 4; ++i) {
            GameObject& track = engine.create_object("Track" + std::to_string(i));
            // The rails lie 16 apart, at x = -24, -8, 8 and 24.
            track.transform().set_position({-24.0f + 16.0f * i, 0, -10});
            track.add_component<Rail>()->length = 60;
        }

        const char* meshes[] = {"box", "sphere", "cylinder", "cone", "torus"};
        const char* shaders[] = {"Toon/Basic", "Toon/Basic", "Toon/Basic", "Standard", "Transparent/Diffuse"};
        std::vector<MaterialRef> materials;
        for (int i = 0; i < 10; ++i) {
            auto m = std::make_shared<Material>(*find_shader(shaders[i % 5]));
            // Only materials 4 and 9, the ones with the transparent shader, get an alpha below 1.
            m->set_color({0.3f + 0.07f * i, 0.8f - 0.05f * i, 0.5f, i % 5 == 4 ? 0.6f : 1.0f});
            materials.push_back(m);
        }
        for (int i = 0; i < object_count; ++i) {
            GameObject& go = engine.create_object("Toy" + std::to_string(i));
            // Rows of 50, 1.2 apart: i / 50 is an integer division, so toy 1999 is in column 49 of
            // row 39, at x = 28.8 and z = 34.8.
            go.transform().set_position({(i % 50) * 1.2f - 30.0f, 0.5f, (i / 50) * 1.2f - 12.0f});
            go.transform().set_local_scale(glm::vec3(0.4f + 0.015f * static_cast<float>(i % 40)));
            auto* r = go.add_component<MeshRenderer>();
            r->mesh.name = meshes[i % 5];
            // The i / 5 term spreads the materials over the meshes. Boxes have i = 5k and get
            // index 36k % 10, which runs 0, 6, 2, 8, 4 and so meets all five shaders; i * 7 alone
            // would give them only 0 and 5.
            r->set_shared_material(materials[static_cast<std::size_t>(i * 7 + i / 5) % materials.size()]);
            // 4 and 5 share no factor, so the 500 casters include every mesh shape.
            r->cast_shadow = i % 4 == 0;
            toys.push_back(&go.transform());
        }
        engine.tick(0.02f);
    }
    void move() {
        for (Transform* t : toys) t->translate({0, 0, 0.01f});
    }
};

struct Gpu {
    // Declared before the renderer so that it is created first and destroyed last.
    std::unique_ptr<gfx::GlContext> context;
    std::unique_ptr<gfx::Renderer> renderer;
    std::string error;
    explicit Gpu(Log& log) : context(gfx::GlContext::create({.offscreen = true}, error)) {
        // Without a context the renderer stays null, and callers test for that before they draw.
        if (context) renderer = std::make_unique<gfx::Renderer>(log, gfx::RendererOptions{.offscreen = true});
    }
};

void report(benchmark::State& state, const gfx::Renderer& renderer) {
    const gfx::FrameStats& s = renderer.stats();
    state.counters["draw_calls"] = s.draw_calls;
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["items_drawn"] = s.items_drawn;
    state.counters["items_culled"] = s.items_culled;
}

// One sample a pixel at the full 1280x720: the frame 60 fps is asked of. The default quality
// level's anti-aliasing multiplies the rasteriser's work, and is timed on its own.
void make_plain(gfx::Frame& frame) {
    // scene_frame applies this again after every build, so that settings written by a build don't
    // reach the plain timing.
    frame.antialiasing = 0;
    frame.resolution_scale = 1.0f;
}

void scene_frame(benchmark::State& state, bool plain) {
    // Destruction runs in reverse: the scene binding goes before the renderer it uploads to, and
    // both before the engine whose log they were given.
    Level level;
    Gpu gpu(level.engine.log());
    if (!gpu.renderer) return state.SkipWithError(("no GL context: " + gpu.error).c_str());
    SceneRenderer scene(level.engine, level.engine.log(), uploads_to(*gpu.renderer));
    gfx::Frame frame;
    for (auto _ : state) {
        scene.build(frame);
        if (plain) make_plain(frame);
        gpu.renderer->draw(frame, {1280, 720});
        // Waits until the GPU has finished; otherwise the loop could time little more than the
        // queuing of commands.
        glFinish();
    }
    report(state, *gpu.renderer);
    state.counters["items"] = static_cast<double>(frame.items.size());
    state.counters["samples"] = gpu.renderer->stats().samples;
}
void BM_SceneFrame2000(benchmark::State& state) { scene_frame(state, true); }
void BM_SceneFrame2000DefaultQuality(benchmark::State& state) { scene_frame(state, false); }
// Wall-clock time, because a wait in glFinish need not show up as processor time.
BENCHMARK(BM_SceneFrame2000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SceneFrame2000DefaultQuality)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PrebuiltFrame2000(benchmark::State& state) {
    Level level;
    Gpu gpu(level.engine.log());
    if (!gpu.renderer) return state.SkipWithError(("no GL context: " + gpu.error).c_str());
    SceneRenderer scene(level.engine, level.engine.log(), uploads_to(*gpu.renderer));
    gfx::Frame frame;
    // Built once outside the loop and made plain, so the draw matches BM_SceneFrame2000 and the
    // difference is the binding's share.
    scene.build(frame);
    make_plain(frame);
    for (auto _ : state) {
        gpu.renderer->draw(frame, {1280, 720});
        glFinish();
    }
    report(state, *gpu.renderer);
}
BENCHMARK(BM_PrebuiltFrame2000)->Unit(benchmark::kMillisecond)->UseRealTime();

void binding(benchmark::State& state, bool moving) {
    Level level;
    gfx::MeshId next = 0;
    SceneRenderer scene(level.engine, level.engine.log(), {[&](const gfx::MeshData&) { return next++; }, [](const gfx::Image&) { return gfx::TextureId(1); }});
    gfx::Frame frame;
    // An untimed first build keeps one-off work, such as handing over meshes, out of the figures.
    scene.build(frame);
    for (auto _ : state) {
        // The 2,000 translations are inside the timed loop, so the moving figure includes them as
        // well as the binding's extra work.
        if (moving) level.move();
        scene.build(frame);
        benchmark::DoNotOptimize(frame.items.data());
    }
    state.counters["items"] = static_cast<double>(frame.items.size());
    state.counters["renderers"] = scene.stats().renderers;
    state.counters["shadows"] = scene.stats().shadows;
    state.counters["track_items"] = scene.stats().track_items;
}
void BM_SceneBinding2000(benchmark::State& state) { binding(state, false); }
void BM_SceneBinding2000Moving(benchmark::State& state) { binding(state, true); }
BENCHMARK(BM_SceneBinding2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneBinding2000Moving)->Unit(benchmark::kMicrosecond);

}  // namespace
