// Cost of a physics step against Bullet stepping the same bodies bare. Each iteration runs
// both, one after the other, so clock drift falls on both alike.
//   us: ours per step; bare_us: Bullet alone; x_bare: their ratio.
#include "platform/physics/world.hpp"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "compare.hpp"

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

using namespace qx::phys;
using qx::bench::compare;

constexpr float dt = 0.02f;
constexpr float two_pi = 6.28318531f;
constexpr int circlers = 150, rollers = 150, volumes = 100;
// Distance of the walls from the centre. Their inner faces are at 44.5, outside the largest circle
// (radius 40) and the rollers' starting square of 40 either way.
constexpr float field = 45.0f;

// Where the i-th kinematic box is after a number of steps: circles of many sizes at 8 m/s.
struct Circling {
    glm::vec3 position;
    glm::quat rotation;
};
// A pure function of box and step, so both worlds get identical poses and no error builds up. Box
// 17 has radius 5 + 2 * 2.5 = 10 and turns 8 / 10 * 0.02 = 0.016 rad a step, which is 0.16 m.
Circling circling(int i, int step) {
    float radius = 5.0f + float(i % 15) * 2.5f;
    float angle = float(i) * 0.7f + 8.0f / radius * dt * float(step);
    return {{radius * std::cos(angle), 0.5f, radius * std::sin(angle)},
            glm::angleAxis(-angle, glm::vec3(0, 1, 0))};
}

// Both worlds build their own Layout. The fixed seed gives them the same starting places and
// velocities, as long as the order of the draws stays the same.
struct Layout {
    std::vector<glm::vec3> roller_at, roller_velocity, volume_at;
    Layout() {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> spot(-40.0f, 40.0f), speed(-6.0f, 6.0f);
        for (int i = 0; i < rollers; ++i) {
            // Braces evaluate left to right, so x is drawn before z. The height equals the ball's
            // radius: it starts touching the ground.
            roller_at.push_back({spot(random), 0.3f, spot(random)});
            roller_velocity.push_back({speed(random), 0.0f, speed(random)});
        }
        for (int i = 0; i < volumes; ++i) volume_at.push_back({spot(random), 1.0f, spot(random)});
    }
};

const glm::vec3 wall_at[4] = {{field, 1, 0}, {-field, 1, 0}, {0, 1, field}, {0, 1, -field}};
// Half extents, index for index with wall_at: the first two walls are thin along x, the last two
// along z.
const glm::vec3 wall_half[4] = {{0.5f, 1, field}, {0.5f, 1, field}, {field, 1, 0.5f}, {field, 1, 0.5f}};

// ---- Bullet alone ------------------------------------------------------------------------

struct Bare {
    // The order of these members matters. The world is built from the addresses of the four before
    // it, and destruction runs backwards: bodies go before the shapes they point to, and the world
    // after both.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<btRigidBody*> kinematic;
    int steps = 0;

    ~Bare() {
        // The world holds raw pointers to the bodies, so they are taken out here, before the
        // member destructors free them.
        for (auto& body : bodies) world.removeRigidBody(body.get());
    }
    // Mass 0 makes a body static in Bullet and leaves its inertia zero. The body only points to
    // the shape, which the caller keeps alive.
    btRigidBody* add(btCollisionShape* shape, float mass, glm::vec3 at, glm::quat rotation = {1, 0, 0, 0}) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        // There is no motion state, so the starting pose comes from here. glm's constructor takes
        // w first, Bullet's takes it last.
        info.m_startWorldTransform =
            btTransform(btQuaternion(rotation.x, rotation.y, rotation.z, rotation.w), btVector3(at.x, at.y, at.z));
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
        return bodies.back().get();
    }
    btRigidBody* add_kinematic(btCollisionShape* shape, Circling at) {
        btRigidBody* body = add(shape, 0, at.position, at.rotation);
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Never asleep, so Bullet keeps updating its bounding box even when updates are limited to
        // active bodies, as in BareField.
        body->forceActivationState(DISABLE_DEACTIVATION);
        kinematic.push_back(body);
        return body;
    }
    // Takes ownership and hands the pointer back, so that many bodies can share one shape.
    btCollisionShape* shape(btCollisionShape* made) {
        shapes.emplace_back(made);
        return made;
    }
    // Every kinematic body to where the path has it this step, then Bullet's step.
    template <class Path>
    void step_along(Path&& path) {
        // Counted up first: step 0 is the pose the bodies were created with.
        ++steps;
        for (std::size_t i = 0; i < kinematic.size(); ++i) {
            Circling at = path(int(i), steps);
            kinematic[i]->setWorldTransform(
                btTransform(btQuaternion(at.rotation.x, at.rotation.y, at.rotation.z, at.rotation.w),
                            btVector3(at.position.x, at.position.y, at.position.z)));
        }
        // With no substeps allowed, Bullet takes exactly one step of dt, without keeping leftover
        // time or interpolating.
        world.stepSimulation(dt, 0, dt);
    }
};

// The ground, walls, boxes and balls of Field, in the same order. The trigger volumes are not
// here, so x_bare includes what they cost our world.
struct BareField : Bare {
    BareField() {
        Layout layout;
        add(shape(new btBoxShape({50, 0.5f, 50})), 0, {0, -0.5f, 0});
        for (int w = 0; w < 4; ++w) add(shape(new btBoxShape({wall_half[w].x, wall_half[w].y, wall_half[w].z})), 0, wall_at[w]);
        btCollisionShape* box = shape(new btBoxShape({0.5f, 0.5f, 0.5f}));
        for (int i = 0; i < circlers; ++i) add_kinematic(box, circling(i, 0));
        btCollisionShape* ball = shape(new btSphereShape(0.3f));
        for (int i = 0; i < rollers; ++i) {
            btRigidBody* body = add(ball, 1, layout.roller_at[i]);
            glm::vec3 v = layout.roller_velocity[i];
            body->setLinearVelocity({v.x, v.y, v.z});
            // Bullet sweeps a ball only when it moves more than 0.3 m in a step. At the highest
            // launch speed, about 8.5 m/s, it moves 0.17 m.
            body->setCcdMotionThreshold(0.3f);
            body->setCcdSweptSphereRadius(0.3f);
            // A ball that comes to rest still costs its share of the step.
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        // The same work as ours: no gyroscopic term, and no boxes redone for what never moves.
        for (auto& body : bodies) body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
        // Only active bodies get new bounding boxes. The boxes and balls stay active through
        // DISABLE_DEACTIVATION; the ground and walls do not need it.
        world.setForceUpdateAllAabbs(false);
    }
    void step() { step_along(circling); }
};

// ---- Our world ---------------------------------------------------------------------------

struct Field {
    World world;
    std::vector<BodyId> circler;
    int steps = 0;
    std::uint64_t next_order = 0;

    // Creates a body with a single collider. The order number rises by one per body, so no two
    // share one.
    BodyId add(BodyKind kind, glm::vec3 at, Shape shape, bool trigger = false, glm::quat rotation = {1, 0, 0, 0}) {
        BodyDesc body;
        body.kind = kind;
        body.position = at;
        body.rotation = rotation;
        body.order = next_order++;
        BodyId id = world.create_body(body);
        ColliderDesc collider;
        collider.shape = std::move(shape);
        collider.is_trigger = trigger;
        world.add_collider(id, collider);
        return id;
    }
    Field() {
        Layout layout;
        add(BodyKind::fixed, {0, -0.5f, 0}, Box{{50, 0.5f, 50}});
        for (int w = 0; w < 4; ++w) add(BodyKind::fixed, wall_at[w], Box{wall_half[w]});
        for (int i = 0; i < circlers; ++i) {
            Circling at = circling(i, 0);
            // Pushed in the order of i, since step() moves circler[i] along path i.
            circler.push_back(add(BodyKind::kinematic, at.position, Box{glm::vec3(0.5f)}, false, at.rotation));
        }
        for (int i = 0; i < rollers; ++i) {
            BodyId body = add(BodyKind::dynamic, layout.roller_at[i], Sphere{0.3f});
            world.set_linear_velocity(body, layout.roller_velocity[i]);
        }
        // Triggers reaching from -0.5 to 2.5 in height, so boxes and balls on the ground pass
        // through them and raise events.
        for (int i = 0; i < volumes; ++i) add(BodyKind::fixed, layout.volume_at[i], Box{glm::vec3(1.5f)}, true);
    }
    // Mirrors step_along: count, set the targets, then step. After equally many steps both worlds
    // have their boxes on the same poses.
    void step() {
        ++steps;
        for (int i = 0; i < circlers; ++i) {
            Circling at = circling(i, steps);
            world.move_position(circler[i], at.position);
            world.move_rotation(circler[i], at.rotation);
        }
        world.step(dt);
    }
};

void BM_WorldStep_300Bodies_100Triggers(benchmark::State& state) {
    Field scene;
    BareField bare;
    // Two simulated seconds for both worlds, untimed, so that measuring starts with the scene
    // under way.
    for (int i = 0; i < 100; ++i) {
        scene.step();
        bare.step();
    }
    std::size_t events = 0;
    compare(state, "bare", [&] {
        scene.step();
        // Added up inside the timed work, after the step that produced them. Warm-up events are
        // not counted, so dividing by the iterations gives the mean per step.
        events += scene.world.events().size();
    }, [&] { bare.step(); });
    state.counters["events_per_step"] = double(events) / double(state.iterations());
}
BENCHMARK(BM_WorldStep_300Bodies_100Triggers)->UseManualTime()->Unit(benchmark::kMicrosecond);

// ---- Rails -------------------------------------------------------------------------------

constexpr int loops = 10, loop_segments = 50, trains = 100;
constexpr float loop_radius = 15.0f;

// Five loops to a row, 40 m apart: loop 7 is centred on (80, 0, 40). With a radius of 15,
// neighbours stay 10 m clear of each other.
glm::vec3 loop_centre(int l) { return {float(l % 5) * 40.0f, 0.0f, float(l / 5) * 40.0f}; }

// Ten trains on each of ten loops of fifty segments (a network of 500), at 10 m/s.
Circling on_loop(int i, int step) {
    // Train 37 is on loop 7 in slot 3, starting at 3/10 of a turn. A step adds 10 / 15 * 0.02 =
    // 0.0133 rad, or 0.2 m.
    int l = i % loops;
    float angle = two_pi * float(i / loops) / float(trains / loops) + 10.0f / loop_radius * dt * float(step);
    glm::vec3 at = loop_centre(l) + loop_radius * glm::vec3(std::cos(angle), 0, std::sin(angle));
    return {at, glm::angleAxis(-angle, glm::vec3(0, 1, 0))};  // facing along the loop
}

std::vector<glm::vec3> loop_points(int l) {
    std::vector<glm::vec3> points;
    // One point more than there are segments: the last wraps to angle 0 and repeats the first
    // exactly, closing the loop. Trains start 36 degrees apart and points are 7.2 degrees apart,
    // so a train starts on a point.
    for (int s = 0; s <= loop_segments; ++s) {
        float angle = two_pi * float(s % loop_segments) / float(loop_segments);
        points.push_back(loop_centre(l) + loop_radius * glm::vec3(std::cos(angle), 0, std::sin(angle)));
    }
    return points;
}

struct BareTrains : Bare {
    btBoxShape box{{0.5f, 0.5f, 1.5f}};
    BareTrains() {
        for (int i = 0; i < trains; ++i) add_kinematic(&box, on_loop(i, 0));
    }
    // The same moves, along the loops but without rails to steer them there.
    void step() { step_along(on_loop); }
};

// The trains on real rails. Unlike BareTrains, no step count sets their pose: the next move starts
// from where the world left them.
struct Trains {
    World world;
    std::vector<BodyId> bodies;
    Trains() {
        for (int l = 0; l < loops; ++l) world.rails().add(loop_points(l));
        for (int i = 0; i < trains; ++i) {
            BodyDesc desc;
            desc.kind = BodyKind::kinematic;
            desc.position = on_loop(i, 0).position;
            desc.rotation = on_loop(i, 0).rotation;
            desc.follow_rails = true;
            // The move in step() goes straight ahead 0.2 m, which leaves a circle of radius 15 by
            // only about 1.3 mm, far inside this distance.
            desc.rail_capture_distance = 1.0f;
            bodies.push_back(world.create_body(desc));
            ColliderDesc collider;
            collider.shape = Box{{0.5f, 0.5f, 1.5f}};
            world.add_collider(bodies.back(), collider);
        }
    }
    void step() {
        // Each train asks to go straight along its own heading, so following the curve depends on
        // the world turning it to the rail.
        for (BodyId body : bodies)
            world.move_position(body, world.position(body) + world.rotation(body) * glm::vec3(0, 0, 10.0f * dt));
        world.step(dt);
    }
};

// Both sides move 100 equal boxes at the same speed, so the ratio shows what the rails and our
// world add to Bullet's step.
void BM_WorldStep_100Trains_500RailSegments(benchmark::State& state) {
    Trains scene;
    BareTrains bare;
    compare(state, "bare", [&] { scene.step(); }, [&] { bare.step(); });
}
BENCHMARK(BM_WorldStep_100Trains_500RailSegments)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The projection alone: nearest rail and the aligned rotation for 100 bodies.
void BM_RailProjection_100Bodies_500Segments(benchmark::State& state) {
    // No World here: the network is queried directly, and the floor is still a full Bullet step of
    // 100 trains.
    RailNetwork rails;
    for (int l = 0; l < loops; ++l) rails.add(loop_points(l));
    std::vector<Circling> bodies;
    for (int i = 0; i < trains; ++i) {
        Circling at = on_loop(i, 0);
        // The offset is in the body's own frame, about 0.23 m in all. The bodies never move, so
        // every iteration asks the same questions.
        at.position += at.rotation * glm::vec3(0.1f, 0.05f, 0.2f);  // a step off the centreline
        bodies.push_back(at);
    }
    // Outside the timed work, so a hint written in one iteration is there for the next.
    std::vector<RailHint> hints(bodies.size());  // kept per body, as the world keeps them
    BareTrains bare;
    compare(state, "bare", [&] {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const Circling& body = bodies[i];
            // The result is used without a test, which relies on a rail being within 1 m; the 0.23
            // m offset sees to that.
            auto on = rails.nearest(body.position, forward_of(body.rotation), 1.0f, &hints[i]);
            benchmark::DoNotOptimize(align_to_tangent(body.rotation, *on));
        }
    }, [&] { bare.step(); });
}
BENCHMARK(BM_RailProjection_100Bodies_500Segments)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
