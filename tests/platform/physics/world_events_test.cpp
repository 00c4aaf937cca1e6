/*
 * Builds small physics scenes, steps them and checks which trigger and collision events come out,
 * in which step and in what order. A test makes a fresh World, places bodies mostly through make,
 * moves them by velocity, move_position or teleport, calls step and then reads events(). That list
 * tells of the step just taken, so it is read after a step or gathered over many steps in a Tally.
 * Two suites run one set of checks over a table of cases; the rest are single scenes. Expected
 * results come from hand-worked geometry, Bullet's own distance solver or a simple model of boxes
 * kept beside the world.
 */
#include "physics_scene.hpp"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <set>

namespace {

using namespace qx::phys;
using namespace qx::phys::test;

// A body crossing a trigger volume along x, fast or slow, the trigger on either side.
struct Crossing {
    // Also becomes the test's name suffix, so it must be unique in the table and hold letters,
    // digits and underscores alone.
    const char* name;
    float speed;
    Shape mover;
    Shape volume;
    bool mover_is_trigger;  // else the volume is
    bool kinematic;         // moved with move_position; else a dynamic body with a velocity
    // Lower bound on the steps spent inside. In slow_sphere the overlap lasts 2 + 2 * 0.25 = 2.5
    // units, half a second at speed 5; fast cases use 0, as they may never be inside at the end of
    // a step.
    int min_stays;
    glm::vec3 offset{0.0f};  // of the mover's collider in its body
};

// GoogleTest finds this by argument lookup and prints the case's name in messages instead of the
// raw bytes of the struct.
void PrintTo(const Crossing& c, std::ostream* out) { *out << c.name; }

// Fast movers start where their steps fall either side of a thin volume, never in it.
constexpr float start_x = -6.6f;

// The instantiated tests are listed as Triggers/TriggerCrossing, so the plain TESTs below can use
// the suite name TriggerCrossing without clashing with this fixture.
class TriggerCrossing : public testing::TestWithParam<Crossing> {};

TEST_P(TriggerCrossing, EntersOnceStaysThenExitsOnce) {
    const Crossing& c = GetParam();
    World world;
    // Exactly one of the two colliders is a trigger. The volume gets key 1 and the mover key 2 in
    // both arrangements, so a trigger mover has the later key and must still be reported as side
    // a.
    Made volume = make(world, BodyKind::fixed, {0, 0, 0}, c.volume, !c.mover_is_trigger, 1);
    Made mover = make(world, c.kinematic ? BodyKind::kinematic : BodyKind::dynamic, {start_x, 0, 0}, c.mover,
                      c.mover_is_trigger, 2, 0, false, c.offset);
    if (!c.kinematic) world.set_linear_velocity(mover.body, {c.speed, 0, 0});
    ColliderId trigger = c.mover_is_trigger ? mover.collider : volume.collider;
    ColliderId other = c.mover_is_trigger ? volume.collider : mover.collider;

    Tally tally;
    int entered_at = -1, exited_at = -1;
    // Enough steps to travel about 12 units: from -6.6 to about 5.4, just past the 5.0 checked at
    // the end. A larger start distance needs a longer run, or the mover stops short and the exit
    // may be missed.
    for (int i = 0; i < int(12.0f / (c.speed * dt)); ++i) {
        // The target is worked out from the present position in each step, so a kinematic mover
        // covers the same speed * dt per step as a dynamic one.
        if (c.kinematic) world.move_position(mover.body, world.position(mover.body) + glm::vec3(c.speed * dt, 0, 0));
        world.step(dt);
        for (const Event& e : world.events()) {
            ASSERT_EQ(e.a, trigger);
            ASSERT_EQ(e.b, other);
            if (e.type == EventType::trigger_enter) entered_at = i;
            if (e.type == EventType::trigger_exit) exited_at = i;
        }
        tally.record(world);
    }
    EXPECT_EQ(tally.count(EventType::trigger_enter), 1);
    EXPECT_EQ(tally.count(EventType::trigger_exit), 1);
    EXPECT_GE(tally.count(EventType::trigger_stay), c.min_stays);
    // Each step strictly between the enter and the exit must give one stay: entering in step 10
    // and leaving in step 14 means 3. If both came in the same step the right side would be -1, so
    // this also demands that the exit comes in a later step, even for a mover that passed through
    // within one.
    EXPECT_EQ(tally.count(EventType::trigger_stay), exited_at - entered_at - 1);
    EXPECT_EQ(tally.count(EventType::collision_enter), 0);
    // Triggers never push.
    EXPECT_GT(world.position(mover.body).x, 5.0f);
}

// A thin wall across the path, as a fixed mesh.
const TriangleMesh wall{{{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}}, {0, 1, 2, 0, 2, 3}};

INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerCrossing,
    testing::Values(Crossing{"slow_sphere", 5, Sphere{0.25f}, Box{glm::vec3(1)}, false, false, 20},
                    Crossing{"slow_offset_sphere", 5, Sphere{0.25f}, Box{glm::vec3(1)}, false, false, 20, {0, 0.5f, 0}},
                    Crossing{"slow_trigger_across_a_mesh", 2, Sphere{0.3f}, wall, true, true, 10},
                    Crossing{"fast_trigger_through_a_mesh", 60, Sphere{0.1f}, wall, true, true, 0},
                    // One step carries the sphere further than the volume is wide.
                    Crossing{"fast_sphere_through_cube", 60, Sphere{0.1f}, Box{glm::vec3(0.5f)}, false, false, 0},
                    Crossing{"fast_sphere_through_slab", 60, Sphere{0.1f}, Box{{0.05f, 1, 1}}, false, false, 0},
                    Crossing{"fast_kinematic_box", 60, Box{glm::vec3(0.1f)}, Box{{0.05f, 1, 1}}, false, true, 0},
                    Crossing{"fast_trigger_past_a_wall", 60, Capsule{0.1f, 0.5f, Axis::x}, Box{{0.05f, 1, 1}}, true,
                             false, 0},
                    Crossing{"fast_offset_sphere", 60, Sphere{0.1f}, Box{{0.05f, 1, 1}}, false, false, 0, {0, 0.5f, 0}},
                    Crossing{"slow_kinematic_trigger", 2, Sphere{0.3f}, Box{glm::vec3(0.5f)}, true, true, 20},
                    Crossing{"kinematic_mesh_through_a_volume", 2, wall, Box{glm::vec3(0.5f)}, false, true, 20}),
    [](const testing::TestParamInfo<Crossing>& info) { return info.param.name; });

TEST(TriggerCrossing, TeleportingAcrossAVolumeIsNotACrossing) {
    World world;
    make(world, BodyKind::fixed, {0, 0, 0}, Box{{0.05f, 1, 1}}, true, 1);
    Made mover = make(world, BodyKind::dynamic, {-1, 0, 0}, Sphere{0.1f}, false, 2, 0, false);
    // This step settles the sphere on the near side of the slab first. The jump from x = -1 to x =
    // 1 then spans the whole slab, and would show up as an enter and an exit if a teleport were
    // swept like a move.
    world.step(dt);
    world.teleport(mover.body, {1, 0, 0}, glm::quat(1, 0, 0, 0));
    Tally tally;
    tally.run(world, 3);
    EXPECT_TRUE(tally.seen.empty());
}

// A body at rest, carried by hand with its volume onto something and off again.
TEST(TriggerCrossing, AVolumePlacedByHandReportsWhereItWasPut) {
    // The carried volume has key 2 and the block key 1, yet the volume must be side a: being the
    // trigger counts before the keys. The size checks also rule out a stay beside the enter or the
    // exit.
    for (BodyKind kind : {BodyKind::dynamic, BodyKind::kinematic}) {
        SCOPED_TRACE(kind == BodyKind::dynamic ? "dynamic" : "kinematic");
        World world;
        Made block = make(world, BodyKind::fixed, {0, 0, 0}, Box{glm::vec3(0.5f)}, false, 1);
        Made carried = make(world, kind, {5, 0, 0}, Sphere{0.3f}, true, 2, 0, false);
        world.step(dt);
        ASSERT_TRUE(world.events().empty());
        world.teleport(carried.body, {0, 0, 0}, glm::quat(1, 0, 0, 0));
        world.step(dt);
        ASSERT_EQ(world.events().size(), 1u);
        EXPECT_EQ(world.events()[0].type, EventType::trigger_enter);
        EXPECT_EQ(world.events()[0].a, carried.collider);
        EXPECT_EQ(world.events()[0].b, block.collider);
        world.teleport(carried.body, {5, 0, 0}, glm::quat(1, 0, 0, 0));
        world.step(dt);
        ASSERT_EQ(world.events().size(), 1u);
        EXPECT_EQ(world.events()[0].type, EventType::trigger_exit);
    }
}

// A volume creeping past a block, carried by hand or moved, enters and leaves on the same steps
// as a fixed volume that the block creeps past the other way.
TEST(TriggerCrossing, AMovingVolumeEntersAndLeavesWhereItsShapeDoes) {
    // Runs one pass and returns the step and type of each enter and exit. In both arrangements the
    // volume starts 2 units to the -x side of the block and gains 1/64 on it per step, so the
    // relative motion is the same and the lists can be compared step for step.
    auto crossing = [](bool volume_moves, bool by_hand) {
        World world;
        const glm::vec3 apart{-2, 0, 0};
        // A power of two adds up without rounding at these sizes; otherwise the two runs could
        // drift apart and differ by a step at the edge.
        const float creep = 1.0f / 64;  // every place exact in binary
        Made volume = make(world, volume_moves ? BodyKind::kinematic : BodyKind::fixed,
                           volume_moves ? apart : glm::vec3(0), Sphere{0.3f}, true, 1, 0, false);
        Made block = make(world, volume_moves ? BodyKind::fixed : BodyKind::kinematic,
                          volume_moves ? glm::vec3(0) : -apart, Box{glm::vec3(0.5f)}, false, 2, 0, false);
        BodyId mover = volume_moves ? volume.body : block.body;
        std::vector<std::pair<int, EventType>> seen;
        // 256 steps of 1/64 are 4 units, from 2 apart on one side to 2 apart on the other. The
        // shapes overlap while their centres are less than 0.5 + 0.3 = 0.8 apart, so both ends of
        // the run are well clear.
        for (int i = 0; i < 256; ++i) {
            glm::vec3 to = world.position(mover) + glm::vec3(volume_moves ? creep : -creep, 0, 0);
            if (by_hand) world.teleport(mover, to, glm::quat(1, 0, 0, 0));
            else world.move_position(mover, to);
            world.step(dt);
            for (const Event& e : world.events())
                if (e.type != EventType::trigger_stay) seen.emplace_back(i, e.type);
        }
        return seen;
    };
    for (bool by_hand : {true, false}) {
        SCOPED_TRACE(by_hand ? "by hand" : "moved");
        // The fixed volume's run is the yardstick. Its own shape is checked first, so that two
        // equally empty lists cannot pass as agreement.
        auto reference = crossing(false, by_hand);
        ASSERT_EQ(reference.size(), 2u);
        EXPECT_EQ(reference[0].second, EventType::trigger_enter);
        EXPECT_EQ(reference[1].second, EventType::trigger_exit);
        EXPECT_EQ(crossing(true, by_hand), reference);
    }
}

// A sphere at rest inside a volume, then one of them goes away.
struct Leaving {
    const char* name;
    // Plain function pointers, so the lambdas in the table can capture nothing and get all they
    // work on as arguments.
    void (*leave)(World&, const Made& volume, const Made& sphere);
    // Null skips the second half of the test, as where the body or collider has been destroyed and
    // its ids can't be used again.
    void (*come_back)(World&, const Made& volume, const Made& sphere);  // or null
};

void PrintTo(const Leaving& c, std::ostream* out) { *out << c.name; }

class TriggerLeaving : public testing::TestWithParam<Leaving> {};

TEST_P(TriggerLeaving, ReportsTheExitInTheNextStep) {
    World world;
    Made volume = make(world, BodyKind::fixed, {0, 0, 0}, Box{glm::vec3(1)}, true, 1);
    Made sphere = make(world, BodyKind::dynamic, {0, 0, 0}, Sphere{0.2f}, false, 2, 0, false);
    world.step(dt);
    ASSERT_EQ(world.events().size(), 1u);
    ASSERT_EQ(world.events()[0].type, EventType::trigger_enter);

    // Changes the world between two steps. The exit has to wait for the next step's list rather
    // than be lost, whichever side went away.
    GetParam().leave(world, volume, sphere);
    world.step(dt);
    ASSERT_EQ(world.events().size(), 1u);
    const Event& exit = world.events()[0];
    EXPECT_EQ(exit.type, EventType::trigger_exit);
    // In the destroyed and removed cases one of these colliders no longer exists, yet the event
    // must still carry its id and user value. The values 1 and 2 are the numbers handed to make.
    EXPECT_EQ(exit.a, volume.collider);
    EXPECT_EQ(exit.b, sphere.collider);
    EXPECT_EQ(exit.user_a, 1u);
    EXPECT_EQ(exit.user_b, 2u);
    // The exit is told once: with the pair gone, the following step has nothing to say.
    world.step(dt);
    EXPECT_TRUE(world.events().empty());

    if (auto come_back = GetParam().come_back) {
        // Coming back into the overlap starts a new pair, so it must be an enter and not a stay.
        come_back(world, volume, sphere);
        world.step(dt);
        ASSERT_EQ(world.events().size(), 1u);
        EXPECT_EQ(world.events()[0].type, EventType::trigger_enter);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Triggers, TriggerLeaving,
    testing::Values(
        Leaving{"sphere_disabled", [](World& w, const Made&, const Made& s) { w.set_collider_enabled(s.collider, false); },
                [](World& w, const Made&, const Made& s) { w.set_collider_enabled(s.collider, true); }},
        Leaving{"volume_disabled", [](World& w, const Made& v, const Made&) { w.set_collider_enabled(v.collider, false); },
                [](World& w, const Made& v, const Made&) { w.set_collider_enabled(v.collider, true); }},
        Leaving{"sphere_destroyed", [](World& w, const Made&, const Made& s) { w.destroy_body(s.body); }, nullptr},
        Leaving{"volume_destroyed", [](World& w, const Made& v, const Made&) { w.destroy_body(v.body); }, nullptr},
        Leaving{"sphere_collider_removed", [](World& w, const Made&, const Made& s) { w.remove_collider(s.collider); },
                nullptr},
        Leaving{"sphere_moved_out", [](World& w, const Made&, const Made& s) {
                    w.teleport(s.body, {5, 0, 0}, glm::quat(1, 0, 0, 0));
                }, nullptr}),
    [](const testing::TestParamInfo<Leaving>& info) { return info.param.name; });

// Every shape here is placed so that its pairs are decided by kind, layer or plain distance, and
// one step gives the full list of enters. Comparing whole vectors catches a missing pair, an extra
// one and a wrong order alike.
TEST(TriggerPairs, FormWhereABodyMovesAndTheLayersMatch) {
    World world;
    world.set_layers_collide(1, 2, false);
    Made volume = make(world, BodyKind::fixed, {0, 0, 0}, Box{glm::vec3(2)}, true, 1, 1);
    Made fixed = make(world, BodyKind::fixed, {0, 0, 0}, Sphere{0.5f}, false, 2, 1);  // fixed in fixed: nothing
    make(world, BodyKind::dynamic, {0.5f, 0, 0}, Sphere{0.2f}, false, 3, 2, false);  // layers apart: nothing
    Made kinematic = make(world, BodyKind::kinematic, {-0.5f, 0, 0}, Box{glm::vec3(0.2f)}, false, 4, 1);
    Made other_trigger = make(world, BodyKind::dynamic, {0, 1, 0}, Sphere{0.2f}, true, 5, 0, false);
    // A second trigger on the kinematic body: it pairs with others, never with its own body.
    ColliderDesc own;
    own.shape = Sphere{0.5f};
    own.is_trigger = true;
    // Larger than other_trigger's 5, but the kinematic body itself has key 4 and bodies are
    // compared before colliders, so own_trigger comes ahead of other_trigger in the expected list.
    own.order = 6;
    ColliderId own_trigger = world.add_collider(kinematic.body, own);

    world.step(dt);
    std::vector<std::pair<ColliderId, ColliderId>> pairs;
    for (const Event& e : world.events()) {
        EXPECT_EQ(e.type, EventType::trigger_enter);
        pairs.emplace_back(e.a, e.b);
    }
    // Sorted by the first side's keys, then the other's; of two triggers the earlier is first.
    std::vector<std::pair<ColliderId, ColliderId>> expected{{volume.collider, kinematic.collider},
                                                            {volume.collider, own_trigger},
                                                            {volume.collider, other_trigger.collider},
                                                            {own_trigger, fixed.collider}};
    EXPECT_EQ(pairs, expected);
}

// Boxes and spheres near touching, turned every way: a volume holds the other exactly when
// Bullet's own distance test between the shapes (cores within their margins) says they touch.
TEST(TriggerPairs, AgreeWithBulletsDistanceTestWhereShapesNearlyTouch) {
    // A fixed seed keeps the cases the same from run to run, so the case number printed on failure
    // is enough to find one again.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 2.0f), near(0.9f, 1.1f);
    auto turn = [&] { return glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random))); };
    // The world's shapes, made as it makes them: a box's margin stays inside it.
    auto bullet_shape = [](const Shape& shape) -> std::unique_ptr<btConvexShape> {
        if (auto* b = std::get_if<Box>(&shape)) {
            auto box = std::make_unique<btBoxShape>(btVector3(b->half_extents.x, b->half_extents.y, b->half_extents.z));
            // The smaller of 0.04 and half the thinnest half extent: a half extent of 0.05 gives
            // 0.025, one of 1 gives 0.04. If the world's own rule for margins changes, this must
            // change with it or the rounded edges will no longer match.
            box->setMargin(std::min(0.04f, std::min({b->half_extents.x, b->half_extents.y, b->half_extents.z}) * 0.5f));
            return box;
        }
        // Bullet treats a sphere as a point core whose margin is its radius, so the margin sum
        // below takes in the whole radius.
        return std::make_unique<btSphereShape>(std::get<Sphere>(shape).radius);
    };
    // btQuaternion takes x, y, z, w, while glm's constructor takes w first; passing the parts in
    // glm's order would silently give another rotation.
    auto pose = [](glm::vec3 p, glm::quat q) { return btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)); };
    // Puts the pair in a new world, the volume fixed at the origin and the other kinematic so that
    // the two may pair, and takes one step. In a new world a touching pair can but show as an
    // enter. Returns Bullet's verdict, not the world's, so callers can check or count the
    // reference itself.
    auto agree = [&](const Shape& volume, glm::quat volume_turn, const Shape& other, glm::vec3 at, glm::quat other_turn) {
        World world;
        BodyDesc fixed{.kind = BodyKind::fixed, .rotation = volume_turn, .order = 1};
        BodyId v = world.create_body(fixed);
        world.add_collider(v, {.shape = volume, .is_trigger = true, .order = 1});
        BodyDesc moving{.kind = BodyKind::kinematic, .position = at, .rotation = other_turn, .order = 2};
        BodyId o = world.create_body(moving);
        world.add_collider(o, {.shape = other, .order = 2});
        world.step(dt);
        bool entered = std::any_of(world.events().begin(), world.events().end(),
                                   [](const Event& e) { return e.type == EventType::trigger_enter; });
        auto a = bullet_shape(volume), b = bullet_shape(other);
        btTransform ta = pose({0, 0, 0}, volume_turn), tb = pose(at, other_turn);
        btGjkEpaSolver2::sResults result;
        // Distance measures between the cores, without margins, and returns false when they
        // overlap, which counts as touching. Otherwise the shapes touch when the gap between cores
        // is no more than both margins: spheres of 0.5 and 0.25 with centres 0.7505 apart have
        // 0.7505 > 0.75 and are apart.
        bool expected = !btGjkEpaSolver2::Distance(a.get(), ta, b.get(), tb, tb.getOrigin() - ta.getOrigin(), result) ||
                        result.distance <= a->getMargin() + b->getMargin();
        EXPECT_EQ(entered, expected);
        return expected;
    };
    // Half a millimetre either side of touching.
    const glm::quat none(1, 0, 0, 0);
    for (float gap : {-5e-4f, 5e-4f}) {
        // Radii 0.5 and 0.25 meet at 0.75, so 0.7495 must touch and 0.7505 must not. As agree
        // returns the reference, these lines also prove that reference on cases with a known
        // answer before the random ones rely on it.
        EXPECT_EQ(agree(Sphere{0.5f}, none, Sphere{0.25f}, {0.75f + gap, 0, 0}, none), gap < 0);
        EXPECT_EQ(agree(Box{glm::vec3(0.5f)}, none, Sphere{0.25f}, {0, 0.75f + gap, 0}, none), gap < 0);
    }
    int touching = 0, apart = 0;
    for (int i = 0; i < 600; ++i) {
        auto shape = [&](int kind) -> Shape {
            if (kind == 0) return Sphere{size(random)};
            return Box{{size(random), size(random), size(random)}};
        };
        // The two remainders walk through all four pairings, 150 cases each: sphere in sphere,
        // sphere in a box volume, box in a sphere volume, box in box.
        Shape volume = shape(i % 2), other = shape((i / 2) % 2);
        auto reach = [](const Shape& s) {
            // A rough reach between a box's face and its corner: a cube with half extents of 1
            // gives 1.73 * 0.7 = 1.21. Scaled by 0.9 to 1.1 this leaves turned boxes close to
            // touching, some over the line and some short of it.
            if (auto* b = std::get_if<Box>(&s)) return glm::length(b->half_extents) * 0.7f;
            return std::get<Sphere>(s).radius;
        };
        glm::vec3 direction = glm::normalize(glm::vec3(unit(random), unit(random), unit(random)));
        glm::vec3 at = direction * (reach(volume) + reach(other)) * near(random);
        glm::quat volume_turn = turn(), other_turn = turn();
        (agree(volume, volume_turn, other, at, other_turn) ? touching : apart) += 1;
        // Stops at the first disagreement, so the case number names the one that failed.
        if (HasFailure()) FAIL() << "case " << i;
    }
    // Guards the test itself: if nearly all cases fell on one side, a world that gave the same
    // answer every time would almost pass.
    EXPECT_GT(touching, 100);
    EXPECT_GT(apart, 100);
}

TEST(Collisions, EnterOncePerTouchWithPointAndNormal) {
    World world;
    Made floor = ground(world, 1);
    Made box = make(world, BodyKind::dynamic, {0, 1, 0}, Box{glm::vec3(0.25f)}, false, 2);
    Tally tally;
    tally.run(world, 100);
    ASSERT_EQ(tally.count(EventType::collision_enter), 1);
    // Refers into the tally, so it is used up before the second run, which may add to seen.
    const Event& hit = tally.seen.front();
    EXPECT_EQ(hit.a, floor.collider);
    EXPECT_EQ(hit.b, box.collider);
    EXPECT_EQ(hit.body_b, box.body);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.08f);  // one step's fall deep at most
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-3f);  // from the box towards the floor
    EXPECT_NEAR(world.position(box.body).y, 0.25f, 0.02f);
    EXPECT_TRUE(world.is_resting(box.body));

    // Lifted clear and dropped again: a new touch.
    world.teleport(box.body, {0, 1, 0}, glm::quat(1, 0, 0, 0));
    // The tally goes on from the first run, so the 2 below is the first landing plus the new one.
    tally.run(world, 100);
    EXPECT_EQ(tally.count(EventType::collision_enter), 2);
}

TEST(Collisions, NeedADynamicBodyAndMatchingLayers) {
    World world;
    world.set_layers_collide(3, 4, false);
    Made floor = ground(world, 1);
    // Kinematic against fixed: overlapping from the start, but with no dynamic body in the pair it
    // must report nothing.
    make(world, BodyKind::kinematic, {0, 0.2f, 0}, Box{glm::vec3(0.5f)}, false, 2);  // sunk in the floor
    Made ghost = make(world, BodyKind::dynamic, {5, 2, 0}, Box{glm::vec3(0.25f)}, false, 3, 3);
    make(world, BodyKind::fixed, {5, 0, 0}, Box{{1, 0.5f, 1}}, false, 4, 4);
    Tally tally;
    tally.run(world, 150);
    // The ghost fell through the layer-4 block onto the floor under it.
    ASSERT_EQ(tally.count(EventType::collision_enter), 1);
    EXPECT_EQ(tally.count(EventType::collision_enter, floor.collider, ghost.collider), 1);
    // Resting on the floor at y = 0 puts the centre at 0.25. Had the block, whose top is at 0.5,
    // held it up, it would be at 0.75.
    EXPECT_NEAR(world.position(ghost.body).y, 0.25f, 0.02f);
    EXPECT_TRUE(world.layers_collide(3, 0));
    // Set as (3, 4) and asked as (4, 3): the rule holds both ways round.
    EXPECT_FALSE(world.layers_collide(4, 3));
}

TEST(Collisions, FastSmallBodyStopsAtAThinWall) {
    World world;
    make(world, BodyKind::fixed, {0, 0, 0}, Box{{0.05f, 2, 2}}, false, 1);
    Made bullet = make(world, BodyKind::dynamic, {-3, 0, 0}, Sphere{0.1f}, false, 2, 0, false);
    // At this speed one step covers far more than the wall's thickness of 0.1, so looking at the
    // places between steps alone could miss the wall. Ending below x = 0 shows that the sphere was
    // stopped on its near side.
    world.set_linear_velocity(bullet.body, {60, 0, 0});
    Tally tally;
    tally.run(world, 20);
    EXPECT_LT(world.position(bullet.body).x, 0.0f);
    EXPECT_EQ(tally.count(EventType::collision_enter), 1);
}

TEST(Collisions, ChildCollidersOfOneBodyAreToldApart) {
    World world;
    Made floor = ground(world, 1);
    BodyDesc desc;
    desc.position = {0, 1, 0};
    desc.order = 2;
    BodyId body = world.create_body(desc);
    std::vector<ColliderId> children;
    for (glm::vec3 at : {glm::vec3(-1, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 1, 0)}) {  // the last stays clear
        ColliderDesc child;
        child.shape = Box{glm::vec3(0.25f)};
        child.position = at;
        // Read before the push below, so the children get keys 3, 4 and 5.
        child.order = 3 + children.size();
        children.push_back(world.add_collider(body, child));
    }
    Tally tally;
    tally.run(world, 100);
    EXPECT_EQ(tally.count(EventType::collision_enter, floor.collider, children[0]), 1);
    EXPECT_EQ(tally.count(EventType::collision_enter, floor.collider, children[1]), 1);
    // Two in all: the third child, one unit higher, never reaches the floor.
    EXPECT_EQ(tally.count(EventType::collision_enter), 2);
    EXPECT_NEAR(world.position(body).y, 0.25f, 0.02f);
    for (std::size_t i = 0; i < children.size(); ++i) {
        // Starts 5 above the body, over each child's own x offset, so a ray meets that child
        // first. This covers the third child too, which no event has named.
        glm::vec3 above = world.position(body) + glm::vec3(i == 0 ? -1 : i == 1 ? 1 : 0, 5, 0);
        auto hit = world.raycast(above, {0, -1, 0}, 10);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, children[i]) << i;
    }
}

// A hundred boxes resting at once, and a few taken out and put back between two steps: each
// touch enters once, and only those put back enter again.
TEST(Collisions, ManyTouchesEnterOnceAndOnlyThosePutBackEnterAgain) {
    World world;
    Made floor = ground(world, 1);
    std::vector<Made> boxes;
    // A grid of ten by ten, 2 units apart from -9 to 9. Boxes 0.5 wide leave gaps of 1.5, so they
    // touch the floor and not each other, which makes exactly 100 touches.
    for (int i = 0; i < 100; ++i)
        boxes.push_back(make(world, BodyKind::dynamic, {float(i % 10) * 2 - 9, 0.3f, float(i / 10) * 2 - 9},
                             Box{glm::vec3(0.25f)}, false, 2 + i));
    Tally tally;
    tally.run(world, 60);
    ASSERT_EQ(tally.count(EventType::collision_enter), 100);
    for (const Made& box : boxes) EXPECT_EQ(tally.count(EventType::collision_enter, floor.collider, box.collider), 1);

    // The first and last box, and two neighbours in the middle. Kept in rising order, since the
    // check below matches events to this list by index.
    const std::vector<int> put_back = {0, 37, 38, 99};
    for (int i : put_back) {
        // Off and on again with no step between: the touch must still end, or the box would not
        // enter again.
        world.set_collider_enabled(boxes[i].collider, false);
        world.set_collider_enabled(boxes[i].collider, true);
    }
    tally.seen.clear();
    tally.run(world, 30);
    ASSERT_EQ(tally.count(EventType::collision_enter), int(put_back.size()));
    for (std::size_t k = 0; k < put_back.size(); ++k)  // in the order of the boxes' keys
        EXPECT_EQ(tally.seen[k].b, boxes[put_back[k]].collider);
}

// A fixed body holding only a volume is not one of Bullet's own bodies: its volume still
// goes where the body is put, and the body turns solid when it gains a solid collider.
TEST(TriggerPairs, AFixedVolumeGoesWhereItsBodyIsPutAndItsBodyCanTurnSolid) {
    World world;
    Made volume = make(world, BodyKind::fixed, {0, 0, 0}, Box{glm::vec3(1)}, true, 1);
    Made ball = make(world, BodyKind::dynamic, {5, 0, 0}, Sphere{0.2f}, false, 2, 0, false);
    world.step(dt);
    EXPECT_TRUE(world.events().empty());

    world.teleport(volume.body, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    // Asked before a step, so queries must follow the teleport at once. The ray starts at y = 5
    // and the volume's top is at 1, hence a distance of 4; the next ray shows that the old place
    // is empty.
    auto seen = world.raycast({5, 5, 0}, {0, -1, 0}, 10, all_layers, true);  // before any step
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->collider, volume.collider);
    EXPECT_NEAR(seen->distance, 4.0f, 1e-4f);
    EXPECT_FALSE(world.raycast({0, 5, 0}, {0, -1, 0}, 10, all_layers, true));
    world.step(dt);
    ASSERT_EQ(world.events().size(), 1u);
    EXPECT_EQ(world.events()[0].type, EventType::trigger_enter);
    EXPECT_EQ(world.events()[0].b, ball.collider);

    world.set_layer(volume.body, 4);
    EXPECT_EQ(world.layer(volume.body), 4u);
    // Nothing moves from here to the last enter: changing the layer table alone has to end the
    // pair, and changing it back has to start it anew.
    world.set_layers_collide(4, 0, false);
    world.step(dt);
    ASSERT_EQ(world.events().size(), 1u);
    EXPECT_EQ(world.events()[0].type, EventType::trigger_exit);
    world.set_layers_collide(4, 0, true);
    world.step(dt);
    ASSERT_EQ(world.events().size(), 1u);
    EXPECT_EQ(world.events()[0].type, EventType::trigger_enter);
    // At x = 5.8 the ray goes through the volume, which spans 4 to 6, but misses the ball at 5.
    // With bit 4 cleared from the mask nothing is left to hit; over the ball, the ball would
    // answer instead.
    EXPECT_TRUE(world.raycast({5.8f, 5, 0}, {0, -1, 0}, 10, all_layers, true));
    EXPECT_FALSE(world.raycast({5.8f, 5, 0}, {0, -1, 0}, 10, ~(1u << 4), true));

    // A solid block under the volume: rays stop on it and a falling ball lands on it.
    ColliderDesc block;
    block.shape = Box{{1, 0.25f, 1}};
    // Relative to the body, now at (5, 0, 0): the block's top is at -2 + 0.25 = -1.75, so a ball
    // of radius 0.2 comes to rest at -1.55.
    block.position = {0, -2, 0};
    block.order = 3;
    ColliderId solid = world.add_collider(volume.body, block);
    Made faller = make(world, BodyKind::dynamic, {5, -0.5f, 0}, Sphere{0.2f}, false, 4);
    auto hit = world.raycast({5.8f, -1, 0}, {0, -1, 0}, 10);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, solid);
    for (int i = 0; i < 60; ++i) world.step(dt);
    EXPECT_NEAR(world.position(faller.body).y, -1.55f, 0.02f);

    // Without it again, nothing holds the ball up.
    world.remove_collider(solid);
    EXPECT_FALSE(world.raycast({5.8f, -1, 0}, {0, -1, 0}, 10));
    for (int i = 0; i < 30; ++i) world.step(dt);
    EXPECT_LT(world.position(faller.body).y, -2.0f);
}

// Volumes of many sizes, one far larger than the rest and one long and thin, with spheres
// put all over them: each volume reports exactly the spheres that reach into its box, also
// after volumes are moved, added and removed.
TEST(TriggerPairs, ManyVolumesOfAllSizesReportWhatTheyHold) {
    World world;
    // The test's own record of where a volume is. It must be kept in step with each change made to
    // the world, as the expected pairs are worked out from it.
    struct Volume {
        Made made;
        glm::vec3 at, half;
    };
    std::vector<Volume> volumes;
    std::uint64_t order = 1;
    auto add_volume = [&](glm::vec3 at, glm::vec3 half) {
        volumes.push_back({make(world, BodyKind::fixed, at, Box{half}, true, order++), at, half});
    };
    // 36 boxes, 3 apart, with half extents of 0.5, 0.7 or 0.9, so they never overlap one another.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) add_volume({i * 3.0f, 0, j * 3.0f}, glm::vec3(0.5f + 0.2f * float((i + j) % 3)));
    add_volume({0, 5, 0}, {200, 1, 200});   // over everything
    add_volume({8, 0, -4}, {20, 0.5f, 0.3f});  // across many columns
    std::vector<Made> spheres;
    std::vector<float> radius;
    for (int i = 0; i < 40; ++i) {
        radius.push_back(0.2f + 0.1f * float(i % 12));
        // The place at y = -50 is a stand-by: the first round moves each sphere before the first
        // step.
        spheres.push_back(make(world, BodyKind::kinematic, {0, -50, 0}, Sphere{radius.back()}, false, 1000 + i));
    }

    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-6, 22), up(-1, 7);
    for (int round = 0; round < 8; ++round) {
        if (round == 2) {
            // Index 7 is the box made for i = 1, j = 1, at (3, 0, 3). The record is changed along
            // with the body.
            world.teleport(volumes[7].made.body, {10, 2.5f, 8}, glm::quat(1, 0, 0, 0));
            volumes[7].at = {10, 2.5f, 8};
        }
        if (round == 4) {
            world.destroy_body(volumes[8].made.body);
            volumes.erase(volumes.begin() + 8);
            add_volume({-3, 0, -3}, glm::vec3(1));
        }
        std::set<std::pair<ColliderId, ColliderId>> expected;
        // Finds a new place for each sphere and notes which volumes should hold it there.
        for (std::size_t s = 0; s < spheres.size(); ++s) {
            const Made& sphere = spheres[s];
            glm::vec3 at;
            bool clear;
            do {  // kept clear of every boundary, where rounded edges decide
                at = {across(random), up(random), across(random)};
                clear = true;
                for (const Volume& v : volumes) {
                    // How far the centre lies beyond the box on each axis, 0 where it is within;
                    // the length is the distance from centre to box. For a half extent of 0.5 and
                    // a radius of 0.2, a centre 1 away gives 0.5 - 0.2 = 0.3, clear, and one 0.55
                    // away gives -0.15, held. A centre inside gives minus the radius, at least 0.2
                    // deep.
                    glm::vec3 outside = glm::max(glm::abs(at - v.at) - v.half, glm::vec3(0.0f));
                    float gap = glm::length(outside) - radius[s];
                    if (std::abs(gap) < 0.1f) clear = false;
                    else if (gap < 0) expected.insert({v.made.collider, sphere.collider});
                }
                // A rejected place may already have added pairs for volumes seen earlier in the
                // loop; they are taken out before the next try.
                if (!clear)
                    for (const Volume& v : volumes) expected.erase({v.made.collider, sphere.collider});
            } while (!clear);
            world.teleport(sphere.body, at, glm::quat(1, 0, 0, 0));
        }
        world.step(dt);
        std::set<std::pair<ColliderId, ColliderId>> held;
        // Enter and stay both mean the sphere is inside now, and a sphere can land in the same
        // volume twice running. Exits name pairs that have ended.
        for (const Event& e : world.events())
            if (e.type != EventType::trigger_exit) held.insert({e.a, e.b});
        EXPECT_EQ(held, expected) << "round " << round;
    }
}

TEST(Events, AreSortedByBodyThenColliderOrder) {
    World world;
    // Created in one order, ordered by the keys given.
    Made late = make(world, BodyKind::fixed, {10, 0, 0}, Box{glm::vec3(1)}, true, 9);
    Made early = make(world, BodyKind::fixed, {0, 0, 0}, Box{glm::vec3(1)}, true, 3);
    Made b = make(world, BodyKind::dynamic, {10, 0, 0}, Sphere{0.2f}, false, 5, 0, false);
    Made a = make(world, BodyKind::dynamic, {0, 0, 0}, Sphere{0.2f}, false, 7, 0, false);
    world.step(dt);
    ASSERT_EQ(world.events().size(), 2u);
    // The first side decides: 3 comes before 9, although the other sides, 7 and 5, would sort the
    // other way and late was created first.
    EXPECT_EQ(world.events()[0].a, early.collider);
    EXPECT_EQ(world.events()[0].b, a.collider);
    EXPECT_EQ(world.events()[1].a, late.collider);
    EXPECT_EQ(world.events()[1].b, b.collider);
}

// Exits from between steps, trigger events and new touches, all in one step's list: in key
// order however they came about.
TEST(Events, OfEveryKindComeInKeyOrder) {
    World world;
    std::mt19937 random(5);
    // Keys 1 to 90 in random order, more than the 71 colliders made below, so no two share a key
    // and creation order says nothing about the expected order.
    std::vector<std::uint64_t> orders(90);
    std::iota(orders.begin(), orders.end(), 1);
    std::shuffle(orders.begin(), orders.end(), random);
    std::map<ColliderId, std::uint64_t> order_of;
    auto add = [&](BodyKind kind, glm::vec3 at, Shape shape, bool trigger) {
        Made made = make(world, kind, at, std::move(shape), trigger, orders[order_of.size()]);
        // The right side is evaluated before the map gains its entry, so size() here is still the
        // index used for make on the line above.
        order_of[made.collider] = orders[order_of.size()];
        return made;
    };
    add(BodyKind::fixed, {0, -0.5f, 0}, Box{{20, 0.5f, 20}}, false);
    for (int i = 0; i < 30; ++i) add(BodyKind::fixed, {float(i % 6) * 3 - 7.5f, 1, float(i / 6) * 3 - 6}, Box{glm::vec3(1)}, true);
    std::vector<Made> boxes;
    std::uniform_real_distribution<float> spot(-8, 8), height(0.3f, 3);
    for (int i = 0; i < 40; ++i) boxes.push_back(add(BodyKind::dynamic, {spot(random), height(random), spot(random)}, Box{glm::vec3(0.25f)}, false));

    // The order the list must have: first side, other side, then type, which settles several
    // events of one pair in the same step.
    auto key = [&](const Event& e) { return std::tuple(order_of.at(e.a), order_of.at(e.b), e.type); };
    int mixed = 0;  // steps with an exit from between steps, a trigger event and a new touch
    for (int step = 0; step < 120; ++step) {
        // Goes round the 40 boxes three times in 120 steps. As 3 and 40 share no factor, the
        // teleport on every third step reaches each box exactly once.
        Made& box = boxes[std::size_t(step) % boxes.size()];
        world.set_collider_enabled(box.collider, false);  // its pairs end now
        world.set_collider_enabled(box.collider, true);
        if (step % 3 == 0) world.teleport(box.body, {spot(random), height(random), spot(random)}, glm::quat(1, 0, 0, 0));
        world.step(dt);
        std::span<const Event> events = world.events();
        // Strictly less, so the same event told twice fails as well as two in the wrong order.
        for (std::size_t i = 1; i < events.size(); ++i) ASSERT_LT(key(events[i - 1]), key(events[i])) << step << " " << i;
        auto has = [&](auto&& test) { return std::any_of(events.begin(), events.end(), test); };
        mixed += has([](const Event& e) { return e.type == EventType::collision_enter; }) &&
                 has([](const Event& e) { return e.type == EventType::trigger_stay; }) &&
                 has([&](const Event& e) { return e.type == EventType::trigger_exit && (e.a == box.collider || e.b == box.collider); });
    }
    // Guards the test itself: without enough steps that mix the three sources, the order check
    // would say little about how they are merged.
    EXPECT_GT(mixed, 10);
}

}  // namespace
