// Navigation on "RobotYard": building its mesh from the scene as it loads, one path across the
// yard round its obstacles, and a frame of a walking agent; each against a baseline in the
// same run where one fits (collecting the geometry for the build, a nearest-point query for
// the path).
#include <benchmark/benchmark.h>

#include "app/game_types.hpp"
#include "platform/engine.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/scene_manager.hpp"

namespace {

using namespace qx;

struct Yard {
    Engine engine;
    NavigationSystem* nav = nullptr;
    Yard() {
        register_game_types();
        if (!engine.load_scene_now("RobotYard")) std::abort();
        engine.tick(1.0f / 60);
        nav = &engine.system<NavigationSystem>();
    }
};

// From the west of the yard to the north-east, round the crates and the mound.
constexpr glm::vec3 from{-30, 0, -30}, to{50, 0, 35};

void BM_NavMeshBuildRobotYard(benchmark::State& state) {
    Yard y;
    const nav::Geometry g = y.nav->collect();
    nav::BuildSettings s;
    std::string error;
    if (!parse_navigation_settings(y.engine.scene_settings().extra["navigation"], s, error)) std::abort();
    int polys = 0;
    for (auto _ : state) {
        auto mesh = nav::NavMesh::build(g, s, error);
        polys = mesh ? mesh->polygon_count() : -1;
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["polygons"] = polys;
    state.counters["triangles"] = static_cast<double>(g.triangles.size() / 3);
    state.counters["obstacles"] = static_cast<double>(g.obstacles.size());
}
BENCHMARK(BM_NavMeshBuildRobotYard)->Unit(benchmark::kMillisecond);

void BM_NavGeometryCollectRobotYard(benchmark::State& state) {
    Yard y;
    for (auto _ : state) benchmark::DoNotOptimize(y.nav->collect());
}
BENCHMARK(BM_NavGeometryCollectRobotYard)->Unit(benchmark::kMillisecond);

void BM_NavPathAcrossRobotYard(benchmark::State& state) {
    Yard y;
    const nav::NavMesh& mesh = *y.nav->mesh();
    std::size_t corners = 0;
    for (auto _ : state) {
        nav::Path p = mesh.find_path(from, to);
        corners = p.corners.size();
        benchmark::DoNotOptimize(p);
    }
    state.counters["corners"] = static_cast<double>(corners);
}
BENCHMARK(BM_NavPathAcrossRobotYard)->Unit(benchmark::kMicrosecond);

void BM_NavNearestPointBaseline(benchmark::State& state) {
    Yard y;
    const nav::NavMesh& mesh = *y.nav->mesh();
    for (auto _ : state) benchmark::DoNotOptimize(mesh.nearest_point(to));
}
BENCHMARK(BM_NavNearestPointBaseline)->Unit(benchmark::kMicrosecond);

void BM_NavAgentWalkingFrame(benchmark::State& state) {
    Yard y;
    GameObject& walker = y.engine.create_object("Walker");
    walker.transform().set_position(from);
    auto* agent = walker.add_component<NavMeshAgent>();
    agent->speed = 4;
    for (auto _ : state) {
        if (!agent->has_path()) {
            state.PauseTiming();
            walker.transform().set_position(from);
            agent->set_destination(to);
            state.ResumeTiming();
        }
        agent->advance(1.0f / 60);
    }
}
BENCHMARK(BM_NavAgentWalkingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
