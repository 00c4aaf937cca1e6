// The cost of dragging a long wagon chain: one physics step of a locomotive and 30 wagons
// running along a rail, against the same step with the train standing.
#include <benchmark/benchmark.h>

#include "app/game_types.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/engine.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "trains/driver.hpp"

namespace {

using namespace qx;

// The object stays inactive while it is placed and setup adds and fills its components, and it is
// activated only once everything is in place. An activation moved ahead of setup would act on a
// half-configured object.
template <class F>
GameObject& build(Engine& e, std::string name, glm::vec3 at, F&& setup) {
    GameObject& go = e.create_object(std::move(name));
    go.set_active(false);
    go.transform().set_position(at);
    setup(go);
    go.set_active(true);
    return go;
}

void add_body(GameObject& g) {
    auto* rb = g.add_component<Rigidbody>();
    rb->follow_rails = true;
    rb->mass = 4;
    auto* c = g.add_component<BoxCollider>();
    c->center = {0, 1.1f, 0};
    c->size = {1.8f, 1.8f, 4.0f};
}

struct TrainWorld {
    Engine engine;
    Driver* driver = nullptr;
    explicit TrainWorld(float speed) {
        register_game_types();
        build(engine, "Rail", {0, 0, -400}, [](GameObject& g) { g.add_component<Rail>()->length = 100000; });
        std::vector<GameObject*> wagons;
        // Wagon centres lie at z = -6, -12 and so on to -180. With boxes 4 long, neighbours start
        // 2 apart, and so does the first wagon from the locomotive at 0.
        for (int i = 0; i < 30; ++i) wagons.push_back(&build(engine, "Wagon", {0, 0, -6.0f * (i + 1)}, add_body));
        GameObject& loco = build(engine, "Loco", {0, 0, 0}, [&](GameObject& g) {
            add_body(g);
            g.add_component<AudioSource>();
            auto* d = g.add_component<Driver>();
            d->trainspeed = speed;
            // The locomotive's own body goes first, then the wagons from front to back, giving 31
            // bodies but only 30 gaps, one for each neighbouring pair. add_body must have run
            // before this, as it creates the body fetched here.
            d->TrailersPositive.emplace_back(g.get_component<Rigidbody>());
            for (GameObject* w : wagons) d->TrailersPositive.emplace_back(w->get_component<Rigidbody>());
            d->GapsPositive.assign(wagons.size(), 0.0f);
            d->SmokeParticles = Ref<ParticleSystem>(g.add_component<ParticleSystem>());
        });
        driver = loco.get_component<Driver>();
        for (int i = 0; i < 50; ++i) engine.tick(0.02f);  // settled onto the rail
    }
};

// The world is built and settled before the loop, so none of that is timed. gap0 is read after the
// last step.
void run(benchmark::State& state, float speed) {
    TrainWorld w(speed);
    for (auto _ : state) w.engine.tick(0.02f);  // exactly one physics step per frame
    state.counters["gap0"] = w.driver->GapsPositive[0];
}

void BM_TrainOf31Running(benchmark::State& state) { run(state, 8); }
void BM_TrainOf31Standing(benchmark::State& state) { run(state, 0); }
BENCHMARK(BM_TrainOf31Running);
BENCHMARK(BM_TrainOf31Standing);

}  // namespace
