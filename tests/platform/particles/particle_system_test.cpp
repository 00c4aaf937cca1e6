// Particle emitters: how many particles, where they go, and hits on colliders.
#include <vector>

#include "platform/particles/particle_system.hpp"
#include "platform/media_testing.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Keeps the emitter's name for each hit, so a test can check both how many hits arrived and where
// they came from.
struct HitCounter : Behaviour {
    std::vector<std::string> emitters;
    void on_particle_collision(GameObject& emitter) override { emitters.push_back(emitter.name); }
};

class Particles : public testing::TestWorld {
protected:
    // The component is added while the object is inactive, so awake waits and the lifetime is in
    // place before it runs. Activating the object then sets the system going without a call to
    // play.
    ParticleSystem& emitter(const char* name = "Smoke") {
        GameObject& go = object(name);
        go.set_active(false);
        auto* ps = go.add_component<ParticleSystem>();
        ps->start_lifetime = 100;  // nothing dies unless a test says so
        go.set_active(true);
        return *ps;
    }
    ParticleModule& module() { return engine.system<ParticleModule>(); }
};

TEST_F(Particles, TheRateOverTimeSetsHowManyAreBorn) {
    // Fractions of a particle carry over from frame to frame: rate 10 at dt 0.02 adds 0.2 a frame,
    // so one is born about every fifth frame and ten in a second. Rate 2.5 gives 2, as the third
    // is only half due.
    struct Case {
        float rate;
        float dt;
        std::size_t after_one_second;
    } cases[] = {{10, 0.02f, 10}, {10, 1 / 60.0f, 10}, {0, 0.02f, 0}, {2.5f, 0.02f, 2}, {100, 0.1f, 100}};
    for (const Case& c : cases) {
        ParticleSystem& ps = emitter();
        ps.rate_over_time = c.rate;
        seconds(1, c.dt);
        EXPECT_EQ(ps.particle_count(), c.after_one_second) << "rate " << c.rate << " at dt " << c.dt;
        // Takes effect at the end of the next frame, so the old emitter briefly overlaps the next
        // case. The counts are read per system and do not mix.
        engine.destroy(ps.game_object());
    }
}

TEST_F(Particles, EmissionOffStopsTheRateButNotEmit) {
    ParticleSystem& ps = emitter();
    ps.emission_enabled = false;
    seconds(1);
    EXPECT_EQ(ps.particle_count(), 0u);
    ps.emit(5);
    frames(1);
    EXPECT_EQ(ps.particle_count(), 5u);
    // Stopping leaves the five living particles alone, hence 5 + 3 = 8 below.
    ps.stop();
    ps.emit(3);
    frames(1);
    EXPECT_EQ(ps.particle_count(), 8u) << "emit works on a stopped system too";
}

TEST_F(Particles, MaxParticlesCaps) {
    ParticleSystem& ps = emitter();
    ps.max_particles = 7;
    // Only 7 of the 20 fit, and the two seconds of running that follow must not push the count
    // past the cap either.
    ps.emit(20);
    seconds(2);
    EXPECT_EQ(ps.particle_count(), 7u);
    // A lower cap also applies to particles that already live: the surplus is gone after the next
    // frame.
    ps.max_particles = 3;
    frames(1);
    EXPECT_EQ(ps.particle_count(), 3u);
}

TEST_F(Particles, ParticlesDieAtTheEndOfTheirLife) {
    ParticleSystem& ps = emitter();
    ps.rate_over_time = 0;
    ps.start_lifetime = 0.5f;
    ps.emit(4);
    seconds(0.4f);
    EXPECT_EQ(ps.particle_count(), 4u);
    // About 0.1 of the 0.5 seconds is left. The accepted range of 0.09 to 0.15 leaves room for the
    // 0.02 second frame in which the particles were born.
    EXPECT_NEAR(ps.particles()[0].remaining, 0.12f, 0.03f);
    seconds(0.2f);
    EXPECT_EQ(ps.particle_count(), 0u);
}

TEST_F(Particles, ACycleThatDoesNotLoopEndsAndThePlayingStopsWithItsLastParticle) {
    ParticleSystem& ps = emitter();
    ps.looping = false;
    ps.duration = 1;
    ps.start_lifetime = 0.5f;
    ps.rate_over_time = 10;
    ps.burst_count = 3;
    seconds(1);
    // The cycle of 1 second is over, so nothing new is born, but particles from its last half
    // second are still alive and keep the system playing.
    EXPECT_FALSE(ps.is_emitting());
    EXPECT_TRUE(ps.is_playing()) << "its particles still live";
    const std::size_t left = ps.particle_count();
    EXPECT_GT(left, 0u);
    // 0.6 seconds is longer than the lifetime of 0.5, so even the last particle born is gone.
    seconds(0.6f);
    EXPECT_EQ(ps.particle_count(), 0u);
    EXPECT_FALSE(ps.is_playing());
    ps.play();
    frames(1);
    // At rate 10 a single frame of 0.02 adds only 0.2 of a particle, so all three come from the
    // burst.
    EXPECT_EQ(ps.particle_count(), 3u) << "a new cycle starts with its burst";
}

TEST_F(Particles, ALoopBurstsAtTheStartOfEachCycle) {
    ParticleSystem& ps = emitter();
    ps.rate_over_time = 0;
    ps.duration = 0.5f;
    ps.burst_count = 2;
    ps.stop();
    ps.play();
    frames(1);
    EXPECT_EQ(ps.particle_count(), 2u);
    // The clock goes from 0.02 to 1.02 and passes two cycle starts: 2 + 2 * 2 = 6.
    seconds(1);  // cycles begin at 0.5 and 1.0
    EXPECT_EQ(ps.particle_count(), 6u);
    // The lifetime of 100 outlasts this tick, so the six older particles remain and 6 + 2 = 8.
    engine.tick(30);  // one stalled frame brings one burst, not sixty
    EXPECT_EQ(ps.particle_count(), 8u);
}

TEST_F(Particles, ParticlesFlyFromTheShapeAtTheirSpeedAndFall) {
    ParticleSystem& ps = emitter();
    ps.rate_over_time = 0;
    // With no angle and no radius the particle leaves from one point straight along the axis, so
    // its path can be worked out by hand.
    ps.shape_angle = 0;
    ps.shape_radius = 0;
    ps.start_speed = 2;
    ps.gravity_modifier = 1;
    ps.transform().set_euler_angles({-90, 0, 0});  // the cone's axis points up
    ps.emit(1);
    frames(1);
    seconds(1);
    const Particle& p = ps.particles()[0];
    const glm::vec3 world = ps.world_position(p);
    EXPECT_NEAR(world.x, 0, 1e-4f);
    EXPECT_NEAR(world.z, 0, 1e-4f);
    // That is 2 - 4.905 = -2.905. The tolerance covers motion worked out frame by frame instead of
    // by the formula.
    EXPECT_NEAR(world.y, 2 * 1.0f - 0.5f * 9.81f * 1.0f, 0.2f);  // thrown up at 2 m/s, falling back

    ParticleSystem& ball = emitter("Burst");
    ball.rate_over_time = 0;
    ball.shape = ParticleShape::sphere;
    ball.shape_radius = 2;
    ball.emit(50);
    frames(1);
    // The bound is the radius of 2 plus one frame of travel at speed 5, 0.1, and a little for
    // rounding.
    for (const Particle& q : ball.particles()) EXPECT_LE(glm::length(q.position), 2 + 5 * 0.02f + 1e-4f);
}

TEST_F(Particles, WorldSpaceParticlesStayBehindAMovingEmitter) {
    ParticleSystem& local = emitter("Local");
    ParticleSystem& world = emitter("World");
    world.simulation_space = SimulationSpace::world;
    for (ParticleSystem* ps : {&local, &world}) {
        // Without speed or radius a particle stays where it was born, so any difference below
        // comes from moving the emitter.
        ps->rate_over_time = 0;
        ps->start_speed = 0;
        ps->shape_radius = 0;
        ps->emit(1);
    }
    frames(1);
    local.transform().set_position({10, 0, 0});
    world.transform().set_position({10, 0, 0});
    frames(1);
    // A local particle is carried along to x = 10, while a world one stays at its birthplace.
    EXPECT_NEAR(local.world_position(local.particles()[0]).x, 10, 1e-4f);
    EXPECT_NEAR(world.world_position(world.particles()[0]).x, 0, 1e-4f);
}

TEST_F(Particles, SizeAndAlphaFollowTheLife) {
    ParticleSystem& ps = emitter();
    ps.rate_over_time = 0;
    ps.start_lifetime = 1;
    ps.start_size = 2;
    ps.end_size_scale = 3;
    ps.fade_out = true;
    ps.start_color = {1, 1, 1, 0.8f};
    ps.emit(1);
    frames(1);
    seconds(0.5f);
    // Halfway through its life the scale is halfway from 1 to 3, so the size is 2 * 2 = 4. The
    // alpha has faded by half: 0.8 * 0.5 = 0.4.
    EXPECT_NEAR(ps.particles()[0].size, 4, 0.1f);
    EXPECT_NEAR(ps.particles()[0].color.w, 0.4f, 0.02f);
}

TEST_F(Particles, TheSameSeedGivesTheSameParticles) {
    // Each run builds its own engine, so nothing carries over and only the seed differs. The
    // positions are copied out because the engine and its particles end with the call.
    auto run = [](std::uint64_t seed) {
        EngineOptions o;
        o.seed = seed;
        Engine e(o);
        GameObject& go = e.create_object("Spray");
        auto* ps = go.add_component<ParticleSystem>();
        ps->shape = ParticleShape::sphere;
        for (int i = 0; i < 30; ++i) e.tick(0.02f);
        std::vector<glm::vec3> out;
        for (const Particle& p : ps->particles()) out.push_back(p.position);
        return out;
    };
    // The positions are compared exactly, with no tolerance: a seed must reproduce them to the
    // last bit.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

// A wall across x = 1 that a fake physics query reports for any path crossing it.
class ParticleHits : public Particles {
protected:
    ParticleHits() {
        wall = &object("Wall");
        counter = wall->add_component<HitCounter>();
        // The lambda also counts its calls and keeps the last mask in the fixture, so tests can
        // see whether and with what mask it was asked. An empty result means the path is free.
        module().set_collision_query([this](glm::vec3 from, glm::vec3 to, int mask) -> std::optional<ParticleHit> {
            ++queries;
            last_mask = mask;
            // The path must start before the wall and end on or past it, so one that starts at x =
            // 1 or beyond is not reported.
            if (from.x < 1 && to.x >= 1) return ParticleHit{wall, {1, to.y, to.z}};
            return std::nullopt;
        });
    }
    // Fires along +x at 10 units a second, 0.2 a frame, so a particle reaches the wall after about
    // 0.1 seconds.
    ParticleSystem& gun() {
        ParticleSystem& ps = emitter("Gun");
        ps.rate_over_time = 0;
        ps.shape_radius = 0;
        ps.shape_angle = 0;
        ps.start_speed = 10;
        ps.transform().set_euler_angles({0, 90, 0});  // the cone's axis points along +x
        return ps;
    }
    GameObject* wall;
    HitCounter* counter;
    int queries = 0;
    int last_mask = 0;
};

TEST_F(ParticleHits, EachParticleThatHitsIsReportedOnceAndDies) {
    ParticleSystem& ps = gun();
    ps.collision_enabled = true;
    ps.collision_mask = 1 << 3;
    ps.emit(4);
    seconds(0.5f);
    EXPECT_EQ(counter->emitters, std::vector<std::string>(4, "Gun"));
    EXPECT_EQ(ps.particle_count(), 0u);
    EXPECT_EQ(last_mask, 1 << 3);
    seconds(0.5f);
    EXPECT_EQ(counter->emitters.size(), 4u) << "a dead particle hits nothing more";
}

TEST_F(ParticleHits, WithoutCollisionParticlesPassThrough) {
    ParticleSystem& ps = gun();
    ps.emit(4);
    seconds(0.5f);
    EXPECT_TRUE(counter->emitters.empty());
    // With collision off the query is not even asked.
    EXPECT_EQ(queries, 0);
    EXPECT_EQ(ps.particle_count(), 4u);
}

TEST_F(ParticleHits, AnInactiveTargetHearsNothingAndDisabledBehavioursDo) {
    ParticleSystem& ps = gun();
    ps.collision_enabled = true;
    counter->set_enabled(false);
    ps.emit(1);
    seconds(0.3f);
    EXPECT_EQ(counter->emitters.size(), 1u) << "like a contact, a hit reaches a disabled behaviour";
    // The fake query goes on reporting the wall while it is inactive, so it is the delivery of the
    // hit that has to leave it out.
    wall->set_active(false);
    ps.emit(1);
    seconds(0.3f);
    EXPECT_EQ(counter->emitters.size(), 1u);
}

TEST_F(Particles, ASceneSetsTheEmitterAndNamesItsShape) {
    std::string error;
    ASSERT_TRUE(testing::load_scene_text(engine, R"({"objects": [{"name": "Chimney", "components": [
        {"type": "ParticleSystem", "rate_over_time": 4, "shape": "sphere", "simulation_space": "world",
         "start_color": "#CCCCCC", "play_on_awake": false}]}]})", error))
        << error;
    auto* ps = engine.find("Chimney")->get_component<ParticleSystem>();
    EXPECT_EQ(ps->shape, ParticleShape::sphere);
    EXPECT_EQ(ps->simulation_space, SimulationSpace::world);
    // play_on_awake from the scene must be in place before awake runs, or the emitter would
    // already be playing.
    EXPECT_FALSE(ps->is_playing());
    // An unknown name fails the load, and the message gives the component, the field and the
    // accepted names.
    EXPECT_FALSE(testing::load_scene_text(engine, R"({"objects": [{"name": "Chimney", "components": [
        {"type": "ParticleSystem", "shape": "donut"}]}]})", error));
    EXPECT_NE(error.find("ParticleSystem.shape: expected one of \"cone\", \"sphere\""), std::string::npos) << error;
}

}  // namespace
}  // namespace qx
