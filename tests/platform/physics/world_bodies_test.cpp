/*
 * Drives a physics World through its calls and checks the poses, velocities, events and ray hits
 * that come back. Tests build a fresh World, fill it through the make and ground helpers or from
 * descriptors, queue moves or forces, and then call step, which is where those take effect. Events
 * and stopped bodies are read right after the step that produced them, with Tally adding events up
 * over several steps. The expected numbers follow from a step of dt = 0.02 s: 25 steps at 5 m/s
 * cover 2.5 m.
 */
#include "physics_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

using namespace qx::phys;
using namespace qx::phys::test;

// glm's quaternion constructor takes w first, so this is no rotation at all.
const glm::quat identity{1, 0, 0, 0};

// The pusher's face starts at x = 0.5 and the ball's near side at 0.7, so the 0.2 m gap closes
// after two steps of 0.1 m and the remaining steps push.
TEST(Moves, KinematicMovePushesWhatIsInTheWay) {
    World world;
    Made pusher = make(world, BodyKind::kinematic, {0, 0, 0}, Box{glm::vec3(0.5f)}, false, 1);
    Made ball = make(world, BodyKind::dynamic, {1.2f, 0, 0}, Sphere{0.5f}, false, 2, 0, false);
    Tally tally;
    for (int i = 0; i < 25; ++i) {
        // The target is counted from the current position, so a move that fell short in one step
        // would show in the final x of 2.5.
        world.move_position(pusher.body, world.position(pusher.body) + glm::vec3(5 * dt, 0, 0));
        world.step(dt);
        // Recorded after each step, so a contact reported as entering again while the two stay
        // together would raise the count above 1.
        tally.record(world);
    }
    EXPECT_NEAR(world.position(pusher.body).x, 2.5f, 1e-4f);
    EXPECT_NEAR(world.linear_velocity(pusher.body).x, 5.0f, 1e-3f);
    // Touching, the centres are 0.5 + 0.5 = 1.0 m apart; 0.9 leaves 0.1 m for the solver's
    // overlap.
    EXPECT_GT(world.position(ball.body).x, 2.5f + 0.9f);
    EXPECT_GT(world.linear_velocity(ball.body).x, 4.0f);
    EXPECT_EQ(tally.count(EventType::collision_enter, pusher.collider, ball.collider), 1);
}

// A force too large for a float drives the pose out of range: the body is stopped where the
// step began, and said to be, rather than lost to Bullet.
TEST(Moves, ABodyPushedPastFloatRangeStopsWhereItWas) {
    World world;
    Made body = make(world, BodyKind::dynamic, {0, 5, 0}, Sphere{0.5f}, false, 1, 0, false);
    world.set_constant_force(body.body, {{3e38f, 0, 0}, {}});
    bool stopped = false;
    glm::vec3 before{0.0f};
    for (int i = 0; i < 200 && !stopped; ++i) {
        // Read ahead of each step, because the stopped body must be back exactly where the failing
        // step began, not where the test placed it.
        before = world.position(body.body);
        world.step(dt);
        for (BodyId id : world.stopped_bodies()) stopped = stopped || id == body.body;
    }
    ASSERT_TRUE(stopped);
    EXPECT_EQ(world.position(body.body), before);
    EXPECT_EQ(world.linear_velocity(body.body), glm::vec3(0.0f));
    const glm::quat rotation = world.rotation(body.body);
    // One sum checks all four components: a NaN or an infinity in any of them leaves the sum not
    // finite, even when two infinities of opposite sign meet.
    EXPECT_TRUE(std::isfinite(rotation.x + rotation.y + rotation.z + rotation.w));
}

// A long block placed by hand at a slant, a corner just in the ground, bounces off in that very
// step exactly as one made there: its inertia turned with it.
TEST(Moves, ABodyPlacedByHandTumblesAsOneMadeThere) {
    const glm::quat slant = glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3)));
    const glm::vec3 half{0.1f, 0.8f, 0.3f};
    // Starting from 0 is enough: the corners come in opposite pairs about the centre, so the
    // lowest one has a negative y.
    float lowest = 0;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) lowest = std::min(lowest, (slant * (half * glm::vec3(x, y, z))).y);
    // Raises the centre by the depth of the lowest corner, less 1 cm, so that corner sits at y =
    // -0.01 and contact exists from the first step.
    const glm::vec3 at{0, -0.01f - lowest, 0};
    auto fall = [&](bool placed_by_hand) {
        World world;
        ground(world);
        BodyDesc desc;
        // The block placed by hand starts upright and 5 m off on each axis, so anything teleport
        // failed to update would still belong to a very different pose.
        desc.position = placed_by_hand ? glm::vec3(5) : at;
        desc.rotation = placed_by_hand ? identity : slant;
        desc.order = 1;
        BodyId block = world.create_body(desc);
        world.add_collider(block, {.shape = Box{half}, .order = 1});
        // Comes after the collider is attached and before the velocity is set, so both variants
        // enter the first step with the same shape, pose and speed.
        if (placed_by_hand) world.teleport(block, at, slant);
        world.set_linear_velocity(block, {0, -3, 0});
        for (int i = 0; i < 60; ++i) world.step(dt);
        return std::pair(world.position(block), world.rotation(block));
    };
    const auto made = fall(false), placed = fall(true);
    // Compared exactly, not within a tolerance: both runs should do the same arithmetic, and a
    // difference in the first bounce would grow over 60 steps.
    EXPECT_EQ(placed.first, made.first);
    EXPECT_EQ(placed.second, made.second);
    // Guards against a pass by two blocks that never turned. The dot product is the cosine of half
    // the angle between the rotations, so 0.99 asks for a turn of more than about 16 degrees.
    EXPECT_LT(std::abs(glm::dot(made.second, slant)), 0.99f) << "it did not tumble";
}

// Covering the 2.24 m to the target within one 0.02 s step means about 112 m/s. None of that speed
// may remain afterwards, or the second step would carry the body on.
TEST(Moves, DynamicMoveArrivesAndLeavesNoMomentum) {
    World world;
    Made body = make(world, BodyKind::dynamic, {0, 5, 0}, Box{glm::vec3(0.25f)}, false, 1, 0, false);
    glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    world.move_position(body.body, {1, 5, 2});
    world.move_rotation(body.body, turned);
    world.step(dt);
    EXPECT_NEAR(glm::distance(world.position(body.body), glm::vec3(1, 5, 2)), 0.0f, 1e-5f);
    // The absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(world.rotation(body.body), turned)), 1.0f, 1e-5f);
    EXPECT_TRUE(world.is_resting(body.body));
    world.step(dt);
    EXPECT_NEAR(glm::distance(world.position(body.body), glm::vec3(1, 5, 2)), 0.0f, 1e-5f);

    // With gravity the body still falls while it is moved.
    world.set_use_gravity(body.body, true);
    world.move_position(body.body, {2, 5, 2});
    world.step(dt);
    EXPECT_NEAR(world.position(body.body).x, 2.0f, 1e-5f);
    EXPECT_LT(world.position(body.body).y, 5.0f);
    // One step of gravity alone gives -9.81 * 0.02, about -0.196 m/s, so the sideways move adds
    // nothing to the fall.
    EXPECT_NEAR(world.linear_velocity(body.body).y, -9.81f * dt, 1e-4f);
}

// The wall's face is at x = -0.5, so a sphere of radius 0.5 touches it with its centre at -1.0.
// The gap closes after five moves of 0.1 m and the other 25 press against the wall.
TEST(Moves, ABlockedDynamicMoveDoesNotRecoil) {
    World world;
    make(world, BodyKind::fixed, {0, 0, 0}, Box{{0.5f, 2, 2}}, false, 1);
    Made body = make(world, BodyKind::dynamic, {-1.5f, 0, 0}, Sphere{0.5f}, false, 2, 0, false);
    for (int i = 0; i < 30; ++i) {
        world.move_position(body.body, world.position(body.body) + glm::vec3(0.1f, 0, 0));
        world.step(dt);
    }
    EXPECT_LT(world.position(body.body).x, -0.9f);
    EXPECT_GT(world.position(body.body).x, -1.1f);
    // These two steps have no move queued. Whatever speed the blocked moves had built up would
    // show here as the sphere springing back towards -x.
    world.step(dt);
    world.step(dt);
    EXPECT_GT(world.linear_velocity(body.body).x, -0.05f);
    EXPECT_GT(world.position(body.body).x, -1.1f);
}

// With mass 2, a force of 10 adds 10 / 2 * 0.02 = 0.1 m/s a step. A constant force acts in both
// steps and reaches 0.2, while add_force is used up by the first and stays at 0.1.
TEST(Forces, ActOnDynamicBodiesOnly) {
    struct Case {
        const char* name;
        BodyKind kind;
        glm::quat rotation;
        glm::vec3 once;
        // The first vector is a force in world axes, the second one in the body's own axes, as the
        // quarter-turn case shows.
        ConstantForce constant;
        glm::vec3 velocity_after_two_steps;  // mass 2, no gravity
    };
    const glm::quat quarter = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
    for (const Case& c : {
             Case{"once", BodyKind::dynamic, identity, {10, 0, 0}, {}, {0.1f, 0, 0}},
             Case{"constant", BodyKind::dynamic, identity, {}, {{0, 10, 0}, {}}, {0, 0.2f, 0}},
             // +z of a body turned a quarter about y is world +x.
             Case{"relative", BodyKind::dynamic, quarter, {}, {{}, {0, 0, 10}}, {0.2f, 0, 0}},
             Case{"kinematic", BodyKind::kinematic, identity, {10, 0, 0}, {{10, 0, 0}, {}}, {0, 0, 0}},
         }) {
        World world;
        BodyDesc desc;
        desc.kind = c.kind;
        desc.mass = 2;
        desc.use_gravity = false;
        desc.rotation = c.rotation;
        BodyId body = world.create_body(desc);
        ColliderDesc collider;
        world.add_collider(body, collider);
        world.add_force(body, c.once);
        world.set_constant_force(body, c.constant);
        world.step(dt);
        world.step(dt);
        EXPECT_NEAR(glm::distance(world.linear_velocity(body), c.velocity_after_two_steps), 0.0f, 1e-5f) << c.name;
    }
}

TEST(Kinds, AFallingBodyMadeKinematicOnImpactStaysPutAndHoldsOthers) {
    World world;
    Made floor = ground(world, 1);
    Made train = make(world, BodyKind::dynamic, {0, 3, 0}, Box{glm::vec3(0.5f)}, false, 2);
    bool stopped = false;
    for (int i = 0; i < 200 && !stopped; ++i) {
        world.step(dt);
        for (const Event& e : world.events())
            if (e.type == EventType::collision_enter && e.a == floor.collider && e.b == train.collider) {
                // Switched in the very step that reports the impact, so the body freezes wherever
                // it touched, which need not be exactly y = 0.5. Later checks therefore use
                // resting_at rather than a fixed height.
                world.set_kinematic(train.body, true);
                stopped = true;
            }
    }
    ASSERT_TRUE(stopped);
    EXPECT_EQ(world.kind(train.body), BodyKind::kinematic);
    glm::vec3 resting_at = world.position(train.body);
    Made crate = make(world, BodyKind::dynamic, resting_at + glm::vec3(0, 2, 0), Box{glm::vec3(0.25f)}, false, 3);
    Tally tally;
    tally.run(world, 100);
    // Exact equality: a kinematic body must not give way at all, neither to gravity nor to the
    // crate landing on it.
    EXPECT_EQ(world.position(train.body), resting_at);
    EXPECT_TRUE(world.is_resting(train.body));
    EXPECT_EQ(tally.count(EventType::collision_enter, train.collider, crate.collider), 1);
    // Half the train, 0.5, plus half the crate, 0.25, puts the crate's centre 0.75 m above the
    // train's.
    EXPECT_NEAR(world.position(crate.body).y, resting_at.y + 0.75f, 0.02f);

    // And back: dynamic again, it falls the rest of the way to the floor.
    world.teleport(train.body, resting_at + glm::vec3(5, 0, 0), identity);
    world.set_kinematic(train.body, false);
    tally.run(world, 100);
    EXPECT_NEAR(world.position(train.body).y, 0.5f, 0.02f);
}

TEST(Kinds, GravityCanBeSwitchedPerBody) {
    World world;
    Made body = make(world, BodyKind::dynamic, {0, 10, 0}, Sphere{0.5f}, false, 1, 0, false);
    world.step(dt);
    // Compared exactly, since without gravity nothing should touch the height; a tolerance could
    // hide the tiny drop of a single step.
    EXPECT_EQ(world.position(body.body).y, 10.0f);
    world.set_use_gravity(body.body, true);
    world.step(dt);
    EXPECT_LT(world.position(body.body).y, 10.0f);
    // Switching gravity off does not by itself take away speed already gained, so the body is put
    // to rest first; otherwise it would go on falling at a constant speed.
    world.put_to_rest(body.body);
    world.set_use_gravity(body.body, false);
    EXPECT_TRUE(world.is_resting(body.body));
    world.step(dt);
    EXPECT_TRUE(world.is_resting(body.body));
}

// GoogleTest builds a new fixture for each test, so changes to the world do not leak between them.
// On the line x = z = 0 a ray from above meets the trigger volume's top at y = 4.5, the block's at
// 2.5 and the floor at 0. The block alone is on layer 3.
class Rays : public testing::Test {
protected:
    void SetUp() override {
        floor = ground(world, 1);
        block = make(world, BodyKind::fixed, {0, 2, 0}, Box{glm::vec3(0.5f)}, false, 2, 3);
        volume = make(world, BodyKind::fixed, {0, 4, 0}, Box{glm::vec3(0.5f)}, true, 3);
    }
    World world;
    Made floor, block, volume;
};

// From y = 10 the distances are 5.5 to the volume, 7.5 to the block and 10 to the floor. Reaches
// of 7.4 and 7.6 bracket the block, and masking out bit 3 lets the ray through to the floor.
TEST_F(Rays, FindTheClosestHitWithinReachOnTheLayersAsked) {
    struct Case {
        float max_distance;
        std::uint32_t mask;
        bool triggers;
        // Points at a fixture member; null means the ray must hit nothing.
        const Made* hit;
        float distance;
    };
    const glm::vec3 origin{0, 10, 0}, down{0, -2, 0};  // direction need not be unit
    for (const Case& c : {Case{100, all_layers, false, &block, 7.5f}, Case{100, ~(1u << 3), false, &floor, 10},
                          Case{100, all_layers, true, &volume, 5.5f}, Case{7.4f, all_layers, false, nullptr, 0},
                          Case{7.6f, all_layers, false, &block, 7.5f}, Case{100, 1u << 5, false, nullptr, 0},
                          Case{std::numeric_limits<float>::infinity(), all_layers, false, &block, 7.5f}}) {
        auto hit = world.raycast(origin, down, c.max_distance, c.mask, c.triggers);
        ASSERT_EQ(bool(hit), c.hit != nullptr) << c.max_distance << " " << c.mask;
        if (!hit) continue;
        EXPECT_EQ(hit->collider, c.hit->collider);
        EXPECT_EQ(hit->body, c.hit->body);
        // Distance is in metres, not in multiples of the direction: with a direction of length 2
        // the block is still at 7.5, not 3.75.
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::distance(hit->point, glm::vec3(0, 10 - c.distance, 0)), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(hit->normal, glm::vec3(0, 1, 0)), 0.0f, 1e-4f);
    }
    EXPECT_EQ(world.raycast(origin, down, 100)->user, 2u);
}

TEST_F(Rays, AllHitsComeNearestFirst) {
    std::vector<ColliderId> solids, everything;
    for (const RayHit& hit : world.raycast_all({0, 10, 0}, {0, -1, 0}, 100)) solids.push_back(hit.collider);
    for (const RayHit& hit : world.raycast_all({0, 10, 0}, {0, -1, 0}, 100, all_layers, true))
        everything.push_back(hit.collider);
    EXPECT_EQ(solids, (std::vector<ColliderId>{block.collider, floor.collider}));
    EXPECT_EQ(everything, (std::vector<ColliderId>{volume.collider, block.collider, floor.collider}));
}

TEST_F(Rays, SeeWhereBodiesAreAfterAStepAndMissDisabledColliders) {
    Made ball = make(world, BodyKind::dynamic, {3, 5, 0}, Sphere{0.5f}, false, 4, 0, false);
    // 50 m/s for 0.02 s moves the ball 1 m, from z = 0 to z = 1. With radius 0.5 it then no longer
    // covers z = 0, so the old spot must be empty.
    world.set_linear_velocity(ball.body, {0, 0, 50});
    world.step(dt);
    // A reach of 9 from y = 10 ends at y = 1, above the floor, so only the ball could be hit.
    EXPECT_FALSE(world.raycast({3, 10, 0}, {0, -1, 0}, 9, all_layers));
    auto hit = world.raycast({3, 10, 1}, {0, -1, 0}, 9, all_layers);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, ball.collider);
    world.set_collider_enabled(ball.collider, false);
    // No step in between: disabling has to take effect for rays at once.
    EXPECT_FALSE(world.raycast({3, 10, 1}, {0, -1, 0}, 9, all_layers));
}

// Concave ground: the sphere lands on it and rays find its surface where it is placed.
TEST(ConcaveColliders, MeshesAndHeightfieldsAreGround) {
    // Both triangles are wound so that their normals point up. They share the diagonal x = z,
    // which passes right under the spot where the ball is dropped.
    TriangleMesh mesh{{{-5, 1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, 1, 5}}, {0, 2, 1, 0, 3, 2}};
    Heightfield field{4, 4, 2.0f, 2.0f, {}};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) field.heights.push_back(column == 3 ? 3.0f : 1.0f);
    // Heightfields extend from the body's position towards +x and +z, with columns along x. In the
    // last case columns 2 and 3 lie at x = 14 and 18 - 2 = 16 with heights 1 and 3, so x = 15
    // gives 2.
    struct Case {
        const char* name;
        Shape shape;
        glm::vec3 drop_at;  // over a flat part at height 1
        glm::vec3 bump_at;  // over a part at another height
        // Zero means there is no surface at bump_at and the ray must miss, as at z = 20 beside the
        // mesh or at x = 13 past the flat field's edge at 12.
        float bump_height;
    };
    Heightfield flat{3, 2, 1.0f, 4.0f, std::vector<float>(6, 1.0f)};
    for (const Case& c : {Case{"mesh", mesh, {10, 3, 0}, {10, 3, 20}, 0.0f},
                          Case{"flat_heightfield", flat, {11, 3, 2}, {13, 3, 2}, 0.0f},
                          Case{"heightfield", field, {12, 3, 2}, {15, 10, 2}, 2.0f}}) {  // halfway up to 3
        World world;
        Made terrain = make(world, BodyKind::fixed, {10, 0, 0}, c.shape, false, 1);
        Made ball = make(world, BodyKind::dynamic, c.drop_at, Sphere{0.25f}, false, 2);
        Tally tally;
        tally.run(world, 100);
        // One enter for the whole landing, even on the mesh, where the ball comes down on the edge
        // between two triangles.
        EXPECT_EQ(tally.count(EventType::collision_enter, terrain.collider, ball.collider), 1) << c.name;
        EXPECT_NEAR(world.position(ball.body).y, 1.25f, 0.02f) << c.name;
        // The offset of 0.5 on both x and z passes the ball 0.7 m from its centre, well outside
        // its radius of 0.25, so the ray meets the terrain and not the ball.
        auto hit = world.raycast(c.drop_at + glm::vec3(0.5f, 5, 0.5f), {0, -1, 0}, 20);
        ASSERT_TRUE(hit) << c.name;
        EXPECT_EQ(hit->collider, terrain.collider);
        EXPECT_NEAR(hit->point.y, 1.0f, 1e-3f) << c.name;
        auto bump = world.raycast(c.bump_at + glm::vec3(0, 5, 0), {0, -1, 0}, 20);
        ASSERT_EQ(bool(bump), c.bump_height > 0.0f) << c.name;
        if (bump) {
            EXPECT_NEAR(bump->point.y, c.bump_height, 1e-3f) << c.name;
        }
    }
}

// The deck rises 1 m/s * 0.02 s = 0.02 m a step, 2 m in all. The ball starts just touching it and
// must end one radius above, at 2.25, neither sinking through nor left behind.
TEST(ConcaveColliders, AKinematicMeshCarriesWhatRestsOnIt) {
    World world;
    BodyDesc lift;
    lift.kind = BodyKind::kinematic;
    lift.order = 1;
    BodyId platform = world.create_body(lift);
    ColliderDesc deck;
    deck.shape = TriangleMesh{{{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {0, 2, 1, 0, 3, 2}};
    world.add_collider(platform, deck);
    Made ball = make(world, BodyKind::dynamic, {0, 0.25f, 0}, Sphere{0.25f}, false, 2);
    for (int i = 0; i < 100; ++i) {
        world.move_position(platform, world.position(platform) + glm::vec3(0, 1 * dt, 0));
        world.step(dt);
    }
    EXPECT_NEAR(world.position(platform).y, 2.0f, 1e-4f);
    EXPECT_NEAR(world.position(ball.body).y, 2.25f, 0.05f);
}

TEST(BadInput, IsRefusedWithAMessageNamingIt) {
    World world;
    Made fixed = make(world, BodyKind::fixed, {0, 0, 0}, Box{}, false, 1);
    Made dynamic = make(world, BodyKind::dynamic, {0, 5, 0}, Sphere{}, false, 2);
    // Keeps an id whose body no longer exists, for the case that asks for its position.
    BodyId gone = world.create_body({});
    world.destroy_body(gone);
    world.destroy_body(gone);  // already gone: nothing
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto collider = [](Shape shape, bool trigger = false) {
        ColliderDesc desc;
        desc.shape = std::move(shape);
        desc.is_trigger = trigger;
        return desc;
    };
    // Applies one change to an otherwise default descriptor, so a refusal can be put down to that
    // change.
    auto body = [](auto change) {
        BodyDesc desc;
        change(desc);
        return desc;
    };
    // The call is stored and run later inside the try block; expected is only a fragment that the
    // message must contain.
    struct Case {
        const char* expected;
        std::function<void()> call;
    };
    const std::vector<Case> cases{
        {"box half extent", [&] { world.add_collider(fixed.body, collider(Box{{1, 0, 1}})); }},
        {"sphere radius", [&] { world.add_collider(fixed.body, collider(Sphere{-1})); }},
        {"capsule height", [&] { world.add_collider(fixed.body, collider(Capsule{0.5f, 0})); }},
        {"three indices", [&] { world.add_collider(fixed.body, collider(TriangleMesh{{{0, 0, 0}}, {0, 0}})); }},
        {"mesh index 2 is 7",
         [&] { world.add_collider(fixed.body, collider(TriangleMesh{{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}})); }},
        {"needs 4 heights", [&] { world.add_collider(fixed.body, collider(Heightfield{2, 2, 1, 1, {0, 0, 0}})); }},
        {"fixed or kinematic body",
         [&] { world.add_collider(dynamic.body, collider(Heightfield{2, 2, 1, 1, {0, 0, 0, 0}})); }},
        {"trigger must be", [&] { world.add_collider(fixed.body, collider(TriangleMesh{{{0, 0, 0}}, {0, 0, 0}}, true)); }},
        {"layer must be 0..31", [&] { world.create_body(body([](BodyDesc& d) { d.layer = 32; })); }},
        {"mass must be positive", [&] { world.create_body(body([](BodyDesc& d) { d.mass = 0; })); }},
        {"body position is not finite",
         [&] { world.create_body(body([&](BodyDesc& d) { d.position.y = nan; })); }},
        {"not a rotation", [&] { world.create_body(body([](BodyDesc& d) { d.rotation = glm::quat(0, 0, 0, 0); })); }},
        {"cannot follow rails",
         [&] { world.create_body(body([](BodyDesc& d) { d.kind = BodyKind::fixed, d.follow_rails = true; })); }},
        {"position: body", [&] { world.position(gone); }},
        {"set_kinematic: body", [&] { world.set_kinematic(fixed.body, true); }},
        {"step needs a positive time", [&] { world.step(0); }},
        {"ray direction must not be zero", [&] { world.raycast({0, 0, 0}, {0, 0, 0}, 10); }},
        {"layer must be 0..31", [&] { world.set_layers_collide(0, 40, false); }},
    };
    // A wrongly accepted call is recorded and the loop goes on, so one run reports all such cases.
    // An exception of another type is not caught here and fails the test.
    for (const Case& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "accepted: " << c.expected;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    // Nothing half-made was left behind.
    world.step(dt);
    // The ray runs from y = 10 to y = -10 through both bodies and should find just the sphere and
    // the box. A solid collider left on either of them by a refused call could show up as a
    // further hit.
    EXPECT_EQ(world.raycast_all({0, 10, 0}, {0, -1, 0}, 20).size(), 2u);
}

}  // namespace
