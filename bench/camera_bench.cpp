// The camera behaviours per frame: a frame (one physics step) of a small scene with a moving
// train and the behaviour, against the same scene with it switched off.
#include <benchmark/benchmark.h>

#include "app/game_types.hpp"
#include "cameras/camera_opacity.hpp"
#include "cameras/car_smooth_follow.hpp"
#include "cameras/center_marker.hpp"
#include "cameras/look_at_ortho.hpp"
#include "cameras/look_at_zoom.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "trains/driver.hpp"

namespace {

using namespace qx;

// The engine and the objects that the set-up functions below work on. The pointers refer to
// objects the engine created, so they are of use only while this world lives. The constructor
// leaves the camera without a behaviour; run() has a set-up function add one.
struct CameraWorld {
    Engine engine;
    GameObject* train = nullptr;
    GameObject* camera = nullptr;
    Driver* driver = nullptr;
    float t = 0;

    CameraWorld() {
        register_game_types();
        const int terrain = engine.add_layer("Terrain");
        GameObject& ground = engine.create_object("Ground");
        ground.transform().set_local_scale({200, 1, 200});
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<BoxCollider>();
        // A hill always between the camera and the train, so the fade works every frame.
        GameObject& hill = engine.create_object("Hill");
        hill.layer = terrain;
        hill.transform().set_local_scale({6, 10, 2});
        hill.add_component<BoxCollider>();
        hill.add_component<MeshRenderer>();
        train = &engine.create_object("Train");
        train->set_tag("GoodTrain");
        train->add_component<BoxCollider>()->size = {2, 3, 5};
        // Disabled, so the benchmark moves the train itself in frame(); the marker reads the
        // driver only for TrailersPositive.
        driver = train->add_component<Driver>();
        driver->set_enabled(false);  // only its chain, for the marker
        // The train itself is the first entry, so the chain is the train plus nine wagons. The
        // wagons get no position and no collider.
        for (int i = 0; i < 10; ++i) {
            GameObject& body = i == 0 ? *train : engine.create_object("Wagon");
            auto* rb = body.add_component<Rigidbody>();
            rb->set_kinematic(true);
            driver->TrailersPositive.emplace_back(rb);
        }
        // As a child of the train the hill moves along with it. For a camera offset by (0, 12,
        // -12), the line to the train passes (0, 6, -6) halfway, just above the hill's centre at
        // (0, 3, -6).
        hill.transform().set_parent(&train->transform(), false);
        hill.transform().set_local_position({0, 3, -6});
        camera = &engine.create_object("Camera");
        camera->set_tag("MainCamera");
        camera->add_component<Camera>();
    }
    // The train running along x with its hill, one physics step a frame.
    void frame() {
        // The position comes from the total time: each frame adds 0.16 to x, and after 50 frames t
        // is 1 and x is 8. It is set before the tick, so the behaviour works with this frame's
        // position.
        t += 0.02f;
        train->transform().set_position({8 * t, 0, 0});
        engine.tick(0.02f);
    }
};

template <class Setup>
void run(benchmark::State& state, bool on, Setup&& setup) {
    // The set-up returns the one behaviour to switch. It is added even when off, so both cases
    // hold the same objects.
    CameraWorld w;
    Behaviour& b = setup(w);
    b.set_enabled(on);
    // Ten frames before the timed loop keep first-frame work out of the result.
    for (int i = 0; i < 10; ++i) w.frame();
    for (auto _ : state) w.frame();
    // Only the fade set-up adds a CameraOpacity, so the counter is missing from the other
    // benchmarks. It shows whether the fade was really at work at the end.
    if (auto* fade = w.camera->get_component<CameraOpacity>()) state.counters["fading"] = fade->mustFadeBack;
}

Behaviour& follow(CameraWorld& w) {
    auto* f = w.camera->add_component<CarSmoothFollow>();
    f->target = Ref<Transform>(w.train->transform());
    f->parentBody = Ref<Rigidbody>(w.train->get_component<Rigidbody>());
    f->distanceMultiplier = 0.4f;
    return *f;
}
Behaviour& zoom(CameraWorld& w) {
    auto* z = w.camera->add_component<LookAtZoom>();
    z->target = Ref<Transform>(w.train->transform());
    z->PersCam = Ref<Camera>(w.camera->get_component<Camera>());
    return *z;
}
Behaviour& ortho(CameraWorld& w) {
    auto* o = w.camera->add_component<LookAtOrtho>();
    o->target = Ref<Transform>(w.train->transform());
    o->X = 0;
    o->Y = 12;
    o->Z = -12;
    return *o;
}
// The result of ortho() is dropped, so run() switches only the CameraOpacity. This benchmark
// therefore pays for both behaviours; compare it with BM_LookAtOrtho to see the fade alone.
Behaviour& fade(CameraWorld& w) {
    // Behind the hill, looking at the train: it fades again every frame.
    ortho(w);
    return *w.camera->add_component<CameraOpacity>();
}
Behaviour& marker(CameraWorld& w) {
    auto* m = w.engine.create_object("CenterMarker").add_component<CenterMarker>();
    m->driver = Ref<Driver>(w.driver);
    return *m;
}

// The baseline is follow's scene with the behaviour off.
void BM_FrameBaseline(benchmark::State& s) { run(s, false, follow); }
void BM_CarSmoothFollow(benchmark::State& s) { run(s, true, follow); }
void BM_LookAtZoom(benchmark::State& s) { run(s, true, zoom); }
void BM_LookAtOrtho(benchmark::State& s) { run(s, true, ortho); }
void BM_CameraOpacityFadingEveryFrame(benchmark::State& s) { run(s, true, fade); }
void BM_CenterMarkerTrainOf10(benchmark::State& s) { run(s, true, marker); }
BENCHMARK(BM_FrameBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CarSmoothFollow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAtZoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LookAtOrtho)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraOpacityFadingEveryFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CenterMarkerTrainOf10)->Unit(benchmark::kMicrosecond);

}  // namespace
