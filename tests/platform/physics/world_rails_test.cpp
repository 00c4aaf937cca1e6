/*
 * Tests how bodies marked to follow rails move in a physics world, and that two worlds built alike
 * give identical results. A test adds polylines to the world's rails, makes a small box body with
 * railed, then steps the world and compares the pose with the geometry of the line. Kinematic
 * bodies are moved by drive, which aims straight ahead from the current pose before each step,
 * while dynamic bodies may also run on the velocity they were given. The step distances worked out
 * below follow from a step of 0.02 s.
 */
#include "physics_scene.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <cstring>

namespace {

using namespace qx::phys;
using namespace qx::phys::test;

constexpr float radius = 20.0f;
constexpr float two_pi = 6.28318531f;

// Returns points + 1 vertices. The last index wraps to 0 through i % points, so the final vertex
// equals the first to the bit; computing it from a full turn would leave a rounding gap in the
// loop.
std::vector<glm::vec3> circle(int points) {
    std::vector<glm::vec3> loop;
    for (int i = 0; i <= points; ++i) {
        float a = two_pi * float(i % points) / float(points);
        loop.push_back({radius * std::cos(a), 0, radius * std::sin(a)});
    }
    return loop;
}

// The body is captured by a rail within 0.5 m, the limit that the shove and bridge tests stay
// inside. Box 0.25 is also the height at which the body's centre rests on the floor in the run-off
// test. One order number serves both body and collider, so a scene holding other bodies passes a
// different one.
BodyId railed(World& world, BodyKind kind, glm::vec3 position, glm::quat rotation, std::uint64_t order = 1) {
    BodyDesc desc;
    desc.kind = kind;
    desc.position = position;
    desc.rotation = rotation;
    desc.follow_rails = true;
    desc.rail_capture_distance = 0.5f;
    desc.order = order;
    BodyId body = world.create_body(desc);
    ColliderDesc collider;
    collider.shape = Box{glm::vec3(0.25f)};
    collider.order = order;
    world.add_collider(body, collider);
    return body;
}

// The body drives itself along its own forward, as a train does, and the rail steers it.
void drive(World& world, BodyId body, float speed, bool by_teleport) {
    // The target lies on the tangent, not on the curve. At 10 m/s a step is 0.2 m, which on a 20 m
    // circle ends about 1 mm outside it, and the rail has to take up that error each time. A
    // negative speed backs the body up without turning it.
    glm::vec3 ahead = world.position(body) + world.rotation(body) * glm::vec3(0, 0, 1) * speed * dt;
    if (by_teleport) world.teleport(body, ahead, world.rotation(body));
    else world.move_position(body, ahead);
    world.step(dt);
}

// The sign of speed picks forward or reverse, and facing multiplies the expected tangent, so it
// must be exactly 1 or -1.
struct Lap {
    float speed;
    bool by_teleport;
    float facing;  // 1: anticlockwise seen from above (the way the polyline runs), -1: clockwise
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Lap.
void PrintTo(const Lap& lap, std::ostream* out) {
    *out << "speed " << lap.speed << (lap.by_teleport ? " by teleport" : " by move") << " facing " << lap.facing;
}

class CircularRail : public testing::TestWithParam<Lap> {};

TEST_P(CircularRail, AFullLapStaysOnTheCircleFacingAlongIt) {
    World world;
    world.rails().add(circle(256));
    // At angle 0 the anticlockwise (+x towards +z) tangent is +z.
    const Lap& lap = GetParam();
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation. The other choice is a half turn
    // about y, which takes +z to -z.
    glm::quat facing = lap.facing > 0 ? glm::quat(1, 0, 0, 0) : glm::angleAxis(0.5f * two_pi, glm::vec3(0, 1, 0));
    BodyId body = railed(world, BodyKind::kinematic, {radius, 0, 0}, facing);
    float travelled = 0, previous = 0, worst_distance = 0, worst_degrees = 0;
    // At 10 m/s this is 125.66 / 0.2 = 628 whole steps plus one, so 629. The overshoot of about
    // 0.14 m is 0.007 radians, well within the tolerance on travelled.
    const int steps = int(two_pi * radius / (std::abs(lap.speed) * dt)) + 1;
    for (int i = 0; i < steps; ++i) {
        drive(world, body, lap.speed, lap.by_teleport);
        glm::vec3 p = world.position(body);
        float angle = std::atan2(p.z, p.x);
        float turn = angle - previous;
        // Undoes the jump of atan2 at half a turn. Going from 3.14 to -3.135 gives a turn of
        // -6.275, which rounds to -1 full turn, so 6.283 is added back and 0.008 is counted.
        travelled += turn - two_pi * std::round(turn / two_pi);
        previous = angle;
        worst_distance = std::max(worst_distance, std::abs(glm::length(glm::vec2(p.x, p.z)) - radius) + std::abs(p.y));
        glm::vec3 facing_way = lap.facing * glm::normalize(glm::vec3(-p.z, 0, p.x));
        glm::vec3 forward = world.rotation(body) * glm::vec3(0, 0, 1);
        // Reversing keeps the body facing the way it faced.
        float cosine = glm::clamp(glm::dot(forward, facing_way), -1.0f, 1.0f);
        // Without the clamp, rounding could push the cosine past 1 and acos would give NaN.
        // std::max keeps its first argument when compared with NaN, so that step would drop out of
        // the check unnoticed.
        worst_degrees = std::max(worst_degrees, glm::degrees(std::acos(cosine)));
    }
    // The rail is a polygon of 256 chords, each up to 1.5 mm inside the true circle and 0.7
    // degrees off its tangent, so neither limit can be zero.
    EXPECT_LT(worst_distance, 0.05f);
    EXPECT_LT(worst_degrees, 2.0f);
    EXPECT_NEAR(travelled, lap.speed * lap.facing > 0 ? two_pi : -two_pi, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Rails, CircularRail,
                         testing::Values(Lap{10, false, 1}, Lap{-10, false, 1}, Lap{10, false, -1},
                                         Lap{-10, false, -1}, Lap{10, true, 1}, Lap{-10, true, -1}));

// The name becomes the suffix of the generated test name, so it must be unique and made of
// letters, digits or underscores.
struct Switch {
    const char* name;
    bool straight, curve;
    bool expect_curve;
};

void PrintTo(const Switch& s, std::ostream* out) { *out << s.name; }

class Junction : public testing::TestWithParam<Switch> {};

TEST_P(Junction, TheBodyTakesTheActiveArm) {
    World world;
    // Nothing links the three rails except that this one ends at the point where both arms start.
    world.rails().add({{0, 0, -10}, {0, 0, 0}});
    RailId straight = world.rails().add({{0, 0, 0}, {0, 0, 40}});
    std::vector<glm::vec3> arc;  // turning towards +x about (20, 0, 0)
    for (int i = 0; i <= 64; ++i) {
        // A quarter turn starting at the origin and heading +z, so it leaves the switch in the
        // same direction as the straight arm. Its length of 31.4 m is more than the 20 m the body
        // covers on it.
        float a = 0.25f * two_pi * float(i) / 64.0f;
        arc.push_back({radius - radius * std::cos(a), 0, radius * std::sin(a)});
    }
    RailId curve = world.rails().add(arc);
    world.rails().set_active(straight, GetParam().straight);
    world.rails().set_active(curve, GetParam().curve);

    BodyId body = railed(world, BodyKind::kinematic, {0, 0, -5}, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 125; ++i) drive(world, body, 10, false);  // 25 m: 20 m past the switch
    glm::vec3 p = world.position(body);
    if (GetParam().expect_curve) {
        // A body stuck at the switch is also 20 m from the centre, so the check on x is needed as
        // well. After 20 m the body has turned 1 radian and stands at x = 20 - 20 cos 1, about
        // 9.2.
        EXPECT_NEAR(glm::distance(p, glm::vec3(radius, 0, 0)), radius, 0.05f);
        EXPECT_GT(p.x, 5.0f);
    } else {
        EXPECT_NEAR(p.x, 0.0f, 1e-4f);
        EXPECT_NEAR(p.z, 20.0f, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(Rails, Junction,
                         testing::Values(Switch{"straight", true, false, false}, Switch{"curve", false, true, true},
                                         // Both shown: the arm along the body's heading wins.
                                         Switch{"both", true, true, false}),
                         [](const testing::TestParamInfo<Switch>& info) { return info.param.name; });

// An enemy locomotive shoved sideways and turned by the player's wagons standing on a square
// crossing: it must go on along its own line, not take the loop's rail it was pushed onto.
TEST(Rails, ABodyShovedAtACrossingKeepsToItsOwnLine) {
    World world;
    world.rails().add({{0, 0, -20}, {0, 0, 20}});
    world.rails().add({{-20, 0, 0}, {20, 0, 0}});
    BodyId body = railed(world, BodyKind::dynamic, {0, 0, -5}, glm::quat(1, 0, 0, 0));
    for (int i = 0; i < 25; ++i) drive(world, body, 10, false);
    // 25 steps of 0.2 m bring the body from z = -5 to the crossing. The shove proves nothing
    // anywhere else, hence the ASSERT.
    ASSERT_NEAR(world.position(body).z, 0.0f, 0.25f);
    world.set_linear_velocity(body, {20, 0, 0});  // 0.4 m across in one step
    // 40 rad/s for one step is 0.8 radians or 46 degrees, which turns the nose slightly nearer to
    // the crossing rail than to its own. Neither position nor heading alone would then pick the
    // right line.
    world.set_angular_velocity(body, {0, 40, 0});
    for (int i = 0; i < 75; ++i) drive(world, body, 10, false);
    glm::vec3 p = world.position(body);
    EXPECT_NEAR(p.x, 0.0f, 1e-3f);
    EXPECT_GT(p.z, 10.0f);
}

TEST(Rails, ADynamicBodyRunsOffTheEndAndLandsOnce) {
    World world;
    Made floor = ground(world, 1);
    world.rails().add({{0, 2, 0}, {0, 2, 10}});
    BodyId body = railed(world, BodyKind::dynamic, {0, 2, 0}, glm::quat(1, 0, 0, 0), 2);
    world.set_linear_velocity(body, {0, 0, 5});
    Tally tally;
    for (int i = 0; i < 300; ++i) {
        world.step(dt);
        tally.record(world);
        // At 0.1 m a step the end is reached around step 100. The bound of 9.9 leaves out the step
        // in which the body may already be leaving the rail.
        if (world.position(body).z < 9.9f) {
            // On the rail gravity does not pile up: the speed stays along the rail.
            ASSERT_NEAR(world.position(body).y, 2.0f, 1e-5f) << i;
            ASSERT_NEAR(world.linear_velocity(body).y, 0.0f, 1e-5f) << i;
            ASSERT_NEAR(world.linear_velocity(body).z, 5.0f, 1e-4f) << i;
        }
    }
    // Exactly one enter event in 300 steps means that the landing does not break and remake the
    // contact.
    EXPECT_EQ(tally.count(EventType::collision_enter), 1);
    ASSERT_FALSE(tally.seen.empty());
    EXPECT_EQ(tally.seen[0].a, floor.collider);
    EXPECT_EQ(tally.seen[0].body_b, body);
    EXPECT_NEAR(world.position(body).y, 0.25f, 0.02f);
    EXPECT_GT(world.position(body).z, 10.0f);
}

// A train on a hill keeps the speed it has: standing, it does not roll down, and running up or
// down it is not slowed or sped up by gravity along the rail.
TEST(Rails, OnASlopeGravityDoesNotPileUpAlongTheRail) {
    for (float climb : {0.3f, -0.3f})
        for (float speed : {0.0f, 4.0f}) {
            World world;
            world.rails().add({{0, 0, 0}, {0, 30 * climb, 30}});
            const glm::vec3 along = glm::normalize(glm::vec3(0, climb, 1));
            // The body starts 10 m up the line and covers at most 4 * 120 * 0.02 = 9.6 m, so it
            // never reaches the end of the 31.3 m rail.
            BodyId body = railed(world, BodyKind::dynamic, along * 10.0f, glm::quat(1, 0, 0, 0), 2);
            world.set_linear_velocity(body, along * speed);
            for (int i = 0; i < 120; ++i) world.step(dt);
            const float travelled = glm::dot(world.position(body) - along * 10.0f, along);
            EXPECT_NEAR(travelled, speed * 120 * dt, 0.01f) << "climb " << climb << ", speed " << speed;
            EXPECT_NEAR(glm::dot(world.linear_velocity(body), along), speed, 1e-3f) << "climb " << climb << ", speed " << speed;
        }
}

TEST(Rails, ARaisedBridgeLiftsTheBodyOnItAndPitchesIt) {
    World world;
    RailId bridge = world.rails().add({{0, 0, 0}, {0, 0, 10}});
    BodyId body = railed(world, BodyKind::kinematic, {0, 0, 5}, glm::angleAxis(0.3f, glm::vec3(0, 0, 1)));
    world.step(dt);
    // Raised and tilted nose-up about its near end, as a lifting span opens.
    glm::mat4 raised = glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(0, 0.2f, 0)), -0.05f, glm::vec3(1, 0, 0));
    // At z = 5 the span is now about 0.2 + 5 * 0.05 = 0.45 m above the body, just inside the
    // capture distance of 0.5.
    world.rails().set_transform(bridge, raised);
    world.step(dt);
    glm::vec3 start = glm::vec3(raised * glm::vec4(0, 0, 0, 1));
    glm::vec3 along = glm::normalize(glm::vec3(raised * glm::vec4(0, 0, 1, 0)));
    // The body goes to the nearest point of the raised line and is not carried along with the
    // span: that point is 4.984 m from the near end, not 5.
    glm::vec3 expected = start + along * glm::dot(glm::vec3(0, 0, 5) - start, along);
    EXPECT_NEAR(glm::distance(world.position(body), expected), 0.0f, 1e-4f);
    glm::vec3 forward = world.rotation(body) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(forward.y, std::sin(0.05f), 1e-4f);
    // The roll it had is still there.
    glm::vec3 right = world.rotation(body) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(std::asin(right.y), 0.3f, 1e-3f);
    // Lowered out of reach, the body is left where it was.
    world.rails().set_transform(bridge, glm::translate(glm::mat4(1.0f), glm::vec3(0, -3, 0)));
    glm::vec3 before = world.position(body);
    world.step(dt);
    EXPECT_EQ(world.position(body), before);
}

// Two worlds built alike stay alike to the bit: contacts, triggers, rails, moves.
TEST(Determinism, TwoWorldsBuiltAlikeMatchBitForBitAfter3000Steps) {
    struct Run {
        World world;
        std::vector<BodyId> bodies;
        std::vector<Event> events;

        // Both runs must create their bodies in the same sequence with the same order numbers. The
        // four railed bodies go into the list first because go drives bodies[0] to bodies[3].
        Run() {
            ground(world, 1, {30, 0.5f, 30});
            world.rails().add(circle(128));
            for (int i = 0; i < 4; ++i) {
                glm::quat facing = glm::angleAxis(-0.5f * two_pi * float(i) / 4.0f, glm::vec3(0, 1, 0));
                float a = two_pi * float(i) / 4.0f;
                bodies.push_back(railed(world, i % 2 ? BodyKind::dynamic : BodyKind::kinematic,
                                        {radius * std::cos(a), 0.5f, radius * std::sin(a)}, facing, 10 + i));
            }
            for (int i = 0; i < 30; ++i) {
                // Integer division stacks the 30 bodies in six layers of five, from y = 1 to y =
                // 6, so they fall onto each other and make contacts.
                Made m = make(world, BodyKind::dynamic, {float(i % 5) - 2.0f, 1.0f + float(i / 5), float(i % 3) * 0.3f},
                              i % 2 ? Shape{Sphere{0.4f}} : Shape{Box{glm::vec3(0.35f)}}, false, 100 + i);
                world.set_linear_velocity(m.body, {float(i % 7) - 3.0f, 0, float(i % 4) - 1.5f});
                bodies.push_back(m.body);
            }
            for (int i = 0; i < 8; ++i)
                make(world, BodyKind::fixed, {8.0f * std::cos(float(i)), 1, 8.0f * std::sin(float(i))},
                     Box{glm::vec3(1.5f)}, true, 200 + i);
        }
        void go(int steps) {
            for (int s = 0; s < steps; ++s) {
                for (int i = 0; i < 4; ++i) {
                    BodyId b = bodies[i];
                    glm::vec3 ahead = world.position(b) + world.rotation(b) * glm::vec3(0, 0, 1) * 8.0f * dt;
                    // Odd railed bodies are dynamic and get a velocity, even ones are kinematic
                    // and get a target, so both ways of moving are compared.
                    if (world.kind(b) == BodyKind::kinematic) world.move_position(b, ahead);
                    else world.set_linear_velocity(b, world.rotation(b) * glm::vec3(0, 0, 8));
                }
                world.step(dt);
                events.insert(events.end(), world.events().begin(), world.events().end());
            }
        }
    };
    Run one, two;
    one.go(3000);
    two.go(3000);
    ASSERT_EQ(one.events.size(), two.events.size());
    // Two empty lists would match as well, so the run has to produce a fair number of events.
    EXPECT_GT(one.events.size(), 100u);
    for (std::size_t i = 0; i < one.events.size(); ++i) {
        ASSERT_EQ(one.events[i].type, two.events[i].type) << i;
        ASSERT_EQ(one.events[i].a, two.events[i].a) << i;
        ASSERT_EQ(one.events[i].b, two.events[i].b) << i;
    }
    for (std::size_t i = 0; i < one.bodies.size(); ++i) {
        glm::vec3 a = one.world.position(one.bodies[i]), b = two.world.position(two.bodies[i]);
        // Comparing with == would accept 0.0 against -0.0, while memcmp demands the same bits.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << i;
        glm::quat p = one.world.rotation(one.bodies[i]), q = two.world.rotation(two.bodies[i]);
        EXPECT_EQ(std::memcmp(&p, &q, sizeof p), 0) << i;
    }
}

}  // namespace
