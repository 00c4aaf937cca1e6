#include "platform/physics/rails.hpp"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <limits>
#include <random>
#include <stdexcept>

namespace {

using qx::phys::RailId;
using qx::phys::RailNetwork;
using qx::phys::rail_world_limit;

constexpr glm::vec3 x_axis{1, 0, 0}, y_axis{0, 1, 0}, z_axis{0, 0, 1};

TEST(RailNetwork, ProjectsOntoTheCentrelineWithTheTangentAlongForward) {
    RailNetwork rails;
    RailId rail = rails.add({{0, 0, 0}, {0, 0, 10}});
    struct Case {
        glm::vec3 position, forward, point, tangent;
    };
    // The first two cases share a position and differ in heading, so just the tangent flips. The
    // offset of 0.3 sideways and 0.2 up gives a distance of about 0.36: height counts too.
    for (const Case& c : {Case{{0.3f, 0.2f, 4}, z_axis, {0, 0, 4}, z_axis},
                          Case{{0.3f, 0.2f, 4}, -z_axis, {0, 0, 4}, -z_axis},
                          // Sideways but a little backwards: the tangent still follows forward.
                          Case{{-0.5f, 0, 7}, glm::normalize(glm::vec3(1, 0, -0.01f)), {0, 0, 7}, -z_axis}}) {
        auto on = rails.nearest(c.position, c.forward, 1.0f);
        ASSERT_TRUE(on);
        EXPECT_EQ(on->rail, rail);
        EXPECT_NEAR(glm::distance(on->point, c.point), 0.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(on->tangent, c.tangent), 0.0f, 1e-5f);
        EXPECT_NEAR(on->distance, glm::distance(c.position, c.point), 1e-5f);
    }
}

TEST(RailNetwork, CapturesOnlyWithinReachAndNotPastAnOpenEnd) {
    RailNetwork rails;
    rails.add({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}});
    // Repeating the first point at the end is what closes a loop.
    RailId loop = rails.add({{100, 0, 0}, {110, 0, 0}, {110, 0, 10}, {100, 0, 0}});
    struct Case {
        glm::vec3 position;
        float capture;
        bool captured;
    };
    // Reach alone is not enough. The point at z -0.2 is only 0.2 from the rail's first point, well
    // within a capture of 1, yet it is refused because it lies beyond an open end.
    for (const Case& c : {Case{{0.9f, 0, 5}, 1.0f, true}, Case{{1.1f, 0, 5}, 1.0f, false},
                          Case{{0, 0, -0.2f}, 1.0f, false},    // before the first point
                          Case{{10.2f, 0, 10}, 1.0f, false},   // past the last point
                          Case{{0, 0, 0}, 1.0f, true},         // exactly at the end is still on it
                          Case{{-0.3f, 0, 10.3f}, 1.0f, true},  // outside the corner: on the vertex
                          Case{{99.8f, 0, -0.1f}, 1.0f, true}}) {  // a closed loop has no ends
        EXPECT_EQ(bool(rails.nearest(c.position, z_axis, c.capture)), c.captured)
            << c.position.x << " " << c.position.z;
    }
    EXPECT_EQ(rails.nearest({99.8f, 0, -0.1f}, z_axis, 1.0f)->rail, loop);
    // A capture of zero finds nothing, even for a position exactly on the rail.
    EXPECT_FALSE(rails.nearest({0, 0, 5}, z_axis, 0.0f));
}

TEST(RailNetwork, WalksAlongAPolylineWithoutSticking) {
    // Moving along the tangent of one segment past its end must land on the next one,
    // not back on the shared vertex.
    RailNetwork rails;
    rails.add({{0, 0, 0}, {0, 0, 1}, {0.2f, 0, 2}, {0.6f, 0, 3}});
    glm::vec3 position{0, 0, 0}, forward = z_axis;
    for (int i = 0; i < 20; ++i) {
        // Twenty steps of 0.1 cover at most 2 of the polyline's length of about 3.1, so the walk
        // crosses joints but never runs off the open end. An answer stuck on a shared vertex would
        // gain nothing in z and fail the progress check.
        auto on = rails.nearest(position + forward * 0.1f, forward, 0.5f);
        ASSERT_TRUE(on) << i;
        EXPECT_GT(on->point.z, position.z + 0.05f) << i;
        position = on->point;
        forward = on->tangent;
    }
}

TEST(RailNetwork, AtACrossingKeepsTheRailAlongForward) {
    RailNetwork rails;
    RailId along_z = rails.add({{0, 0, -10}, {0, 0, 10}});
    RailId shallow = rails.add({{-10, 0, -10 * std::tan(0.2f)}, {10, 0, 10 * std::tan(0.2f)}});
    RailId across = rails.add({{-10, 0, 0}, {10, 0, 0}});
    // Left active, this rail would spoil the next checks. From (0.02, 0, 0.03) it is about 0.025
    // away, nearer than across at 0.03, and only 0.2 radians off the x heading.
    rails.set_active(shallow, false);
    // Near the crossing point both are about as near; heading decides.
    EXPECT_EQ(rails.nearest({0.02f, 0, 0.03f}, z_axis, 1.0f)->rail, along_z);
    // along_z is nearer, 0.02 against 0.03, but the rail in line with the heading wins. The
    // reversed heading below must pick the same rail, so direction of travel along it does not
    // matter.
    EXPECT_EQ(rails.nearest({0.02f, 0, 0.03f}, x_axis, 1.0f)->rail, across);
    EXPECT_EQ(rails.nearest({0.02f, 0, 0.03f}, -x_axis, 1.0f)->rail, across);
    // Clearly nearer wins over heading.
    EXPECT_EQ(rails.nearest({0, 0, 0.5f}, x_axis, 1.0f)->rail, along_z);

    rails.set_active(shallow, true);
    rails.set_active(across, false);
    glm::vec3 shallow_forward = glm::normalize(glm::vec3(1, 0, std::tan(0.2f)));
    EXPECT_EQ(rails.nearest({0.01f, 0, 0.02f}, z_axis, 1.0f)->rail, along_z);
    EXPECT_EQ(rails.nearest({0.01f, 0, 0.02f}, shallow_forward, 1.0f)->rail, shallow);
    // Switching a rail off keeps it in the network, so its id can still be asked about. A removed
    // rail is different: set_active throws for it.
    EXPECT_FALSE(rails.active(across));
}

struct KeepCase {
    const char* name;
    glm::vec3 position, forward;
    int keep_to;  // index into the rails below, -1: none
    int expect;
};

TEST(RailNetwork, AGivenRailAndThoseRunningOnFromItWinOverACrossingLine) {
    RailNetwork rails;
    const RailId line[] = {
        rails.add({{0, 0, -10}, {0, 0, 5}}),  // 0: a line along z, in two pieces
        rails.add({{0, 0, 5}, {0, 0, 20}}),   // 1
        rails.add({{-10, 0, 0}, {10, 0, 0}}),  // 2: a loop's rail across it
        rails.add({{0, 0, 5}, {10, 0, 5}}),   // 3: leaves from the line's joint square to it
        rails.add({{90, 0, 0}, {100, 0, 0}}),  // 4: a line along x that bends a little at its joint,
        rails.add({{100, 0, 0}, {110, 0, 1}}),  // 5: as a curved switch arm leaves its points,
        rails.add({{100, 0, -10}, {100, 0, 10}}),  // 6: where a line crosses it
        rails.add({{90, 0, -10}, {90, 0, 10}}),  // 7: and another crosses at its open end
    };
    const KeepCase cases[] = {
        {"turned across at the crossing", {0.02f, 0, 0.03f}, x_axis, 0, 0},
        {"shoved off its line at the crossing", {0.3f, 0, 0.01f}, z_axis, 0, 0},
        {"free, turned across", {0.02f, 0, 0.03f}, x_axis, -1, 2},
        {"on the loop, heading along the line", {0.02f, 0, 0.03f}, z_axis, 2, 2},
        {"at its joint, turned square", {0.01f, 0, 5.0f}, x_axis, 0, 0},
        {"past the joint onto the next piece", {0, 0, 5.5f}, x_axis, 0, 1},
        {"set down away from its line", {5, 0, 0.2f}, z_axis, 0, 2},
        {"shoved to the outside of a bent joint on a crossing", {100.01f, 0, -0.3f}, x_axis, 4, 4},
        {"a step past that joint, on the next piece", {100.05f, 0, 0.005f}, x_axis, 4, 5},
        {"past the open end of its line on a crossing", {89.95f, 0, -0.1f}, x_axis, 4, 7},
    };
    for (const KeepCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto on = rails.nearest(c.position, c.forward, 1.0f, nullptr, c.keep_to < 0 ? RailId{} : line[c.keep_to]);
        ASSERT_TRUE(on);
        EXPECT_EQ(on->rail, line[c.expect]);
    }
    RailId gone = rails.add({{0, 0, -10}, {0, 0, 10}});
    rails.remove(gone);
    EXPECT_EQ(rails.nearest({0.02f, 0, 0.03f}, x_axis, 1.0f, nullptr, gone)->rail, line[2])
        << "a removed rail keeps nothing";
}

TEST(RailNetwork, FollowsTransformsAndRemovals) {
    RailNetwork rails;
    RailId bridge = rails.add({{0, 0, 0}, {0, 0, 10}});
    EXPECT_TRUE(rails.nearest({0, 0, 5}, z_axis, 0.5f));
    rails.set_transform(bridge, glm::translate(glm::mat4(1.0f), glm::vec3(0, 3, 0)));
    EXPECT_FALSE(rails.nearest({0, 0, 5}, z_axis, 0.5f));
    auto raised = rails.nearest({0, 3, 5}, z_axis, 0.5f);
    ASSERT_TRUE(raised);
    EXPECT_NEAR(raised->point.y, 3.0f, 1e-6f);
    // A quarter turn about y: the rail now runs along +x.
    rails.set_transform(bridge, glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), y_axis));
    // A new transform replaces the earlier one and is not added to it: the rail is found at y 0
    // again, not at the raised height of 3.
    auto turned = rails.nearest({5, 0, 0.1f}, x_axis, 0.5f);
    ASSERT_TRUE(turned);
    EXPECT_NEAR(std::abs(turned->tangent.x), 1.0f, 1e-5f);

    rails.remove(bridge);
    // Removing a rail twice is allowed and does nothing the second time.
    rails.remove(bridge);
    EXPECT_FALSE(rails.nearest({5, 0, 0}, x_axis, 0.5f));
    EXPECT_EQ(rails.segment_count(), 0u);
    EXPECT_THROW(rails.set_active(bridge, true), std::invalid_argument);
}

TEST(RailNetwork, RejectsPolylinesWithoutTwoDistinctPoints) {
    RailNetwork rails;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In order: no points, a single point, two equal points, and a coordinate that is not a
    // number. Each must throw with the "rails:" prefix and leave the network empty.
    for (const std::vector<glm::vec3>& points :
         {std::vector<glm::vec3>{}, {{1, 2, 3}}, {{1, 2, 3}, {1, 2, 3}}, {{0, 0, 0}, {nan, 0, 0}}}) {
        try {
            rails.add(points);
            ADD_FAILURE() << "accepted " << points.size() << " points";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("rails:"), std::string::npos);
        }
    }
    EXPECT_EQ(rails.size(), 0u);
    // Repeated points are dropped, not fatal.
    rails.add({{0, 0, 0}, {0, 0, 0}, {0, 0, 5}});
    EXPECT_EQ(rails.segment_count(), 1u);
}

// A rail or a query far out would need a grid beyond memory, or cell numbers beyond an int.
TEST(RailNetwork, StaysWithinItsLimits) {
    RailNetwork rails;
    const float far = 2 * rail_world_limit;
    struct Case {
        std::vector<glm::vec3> points;
        glm::mat4 transform;
        const char* message;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {0, 0, 1e30f}}, glm::mat4(1), "rails: point 1 lies more than 100000 m from the origin"},
        {{{0, 0, 0}, {0, 0, 10}}, glm::scale(glm::mat4(1), glm::vec3(1, 1, 1e30f)),
         "rails: point 1 lies more than 100000 m from the origin"},
        {{{0, 0, 0}, {0, 0, 10}}, glm::translate(glm::mat4(1), glm::vec3(0, far, 0)),
         "rails: point 0 lies more than 100000 m from the origin"},
        {{{-90000, 0, 0}, {90000, 0, 0}}, glm::mat4(1), "rails: a rail is at most 100000 m long, this one 180000 m"},
    };
    for (const Case& c : cases) {
        try {
            rails.add(c.points, c.transform);
            ADD_FAILURE() << "accepted " << c.message;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    EXPECT_EQ(rails.size(), 0u);

    // A rail that may not go where it is moved keeps its place.
    RailId rail = rails.add({{0, 0, 0}, {0, 0, 10}});
    EXPECT_THROW(rails.set_transform(rail, glm::translate(glm::mat4(1), glm::vec3(far, 0, 0))), std::invalid_argument);
    EXPECT_TRUE(rails.nearest({0, 0, 5}, z_axis, 0.5f));

    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(rails.nearest({far * 1e20f, 0, 0}, z_axis, 0.5f));
    EXPECT_FALSE(rails.nearest({std::nanf(""), 0, 0}, z_axis, 0.5f));
    EXPECT_FALSE(rails.nearest({-inf, 0, 0}, z_axis, 0.5f));
    EXPECT_TRUE(rails.nearest({0, 0, 5}, z_axis, 3e38f)) << "a capture of any reach";
    EXPECT_TRUE(rails.nearest({0, 0, 5}, z_axis, inf));
}

// The grid must find what a look at every segment finds: long diagonal segments crossing
// many cells, negative coordinates, captures wider than a cell.
TEST(RailNetwork, GridAgreesWithEverySegment) {
    // The fixed seed repeats the same loops and queries, so the q printed by a failure can be
    // looked at again.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> coordinate(-60.0f, 60.0f), height(-3.0f, 3.0f);
    RailNetwork rails;
    std::vector<std::vector<glm::vec3>> loops;
    for (int r = 0; r < 40; ++r) {
        std::vector<glm::vec3> loop;
        for (int p = 0; p < 6; ++p) loop.push_back({coordinate(random), height(random), coordinate(random)});
        // Closing each loop matters for the comparison. The search below clamps to a segment's
        // end, while nearest refuses positions past an open end, so open rails would make the two
        // disagree.
        loop.push_back(loop.front());
        rails.add(loop);
        loops.push_back(loop);
    }
    auto brute = [&](glm::vec3 p) {
        float best = std::numeric_limits<float>::max();
        for (const auto& loop : loops)
            for (std::size_t s = 0; s + 1 < loop.size(); ++s) {
                glm::vec3 ab = loop[s + 1] - loop[s];
                // t is the fraction of the segment at which p projects. Clamping it to 0..1 makes
                // a point beyond either end measure to that end point.
                float t = glm::clamp(glm::dot(p - loop[s], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
                best = std::min(best, glm::distance(p, loop[s] + ab * t));
            }
        return best;
    };
    for (int q = 0; q < 2000; ++q) {
        glm::vec3 p{coordinate(random), height(random), coordinate(random)};
        const float captures[] = {1.5f, 7.0f, 30.0f};  // the widest looks at every segment
        float capture = captures[q % 3];
        float expected = brute(p);
        auto on = rails.nearest(p, z_axis, capture);
        ASSERT_EQ(bool(on), expected <= capture) << q;
        if (on) {
            EXPECT_GE(on->distance, expected - 1e-4f);
            EXPECT_LE(on->distance, expected + 0.1f + 1e-4f);  // a tie may go to the better heading
        }
    }
}

// A hint only saves time: bodies wandering over rings that cross and run side by side, with
// rails added, moved, switched and removed under them, get the same answer to the bit with
// their hints as without, stale hints included.
TEST(RailNetwork, AHintNeverChangesTheAnswer) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    auto ring = [](glm::vec3 centre, float radius, int segments, float turn) {
        std::vector<glm::vec3> points;
        for (int s = 0; s <= segments; ++s) {
            float angle = turn * float(s) / float(segments);
            points.push_back(centre + radius * glm::vec3(std::cos(angle), 0, std::sin(angle)));
        }
        return points;
    };
    constexpr float full = 6.2831853f;
    RailNetwork rails;
    std::vector<RailId> ids;
    for (int r = 0; r < 12; ++r)  // rings overlap their neighbours; every third one is an open arc
        ids.push_back(rails.add(ring({float(r % 4) * 14.0f, float(r % 3) * 0.3f, float(r / 4) * 14.0f},
                                     8.0f + float(r % 3) * 0.7f, 40, r % 3 == 2 ? 4.0f : full)));
    ids.push_back(rails.add({{-10, 0, -3}, {60, 0, -3}}));
    ids.push_back(rails.add({{-10, 0, -4.5f}, {60, 0, -4.5f}}));  // side by side with the one before

    struct Walker {
        glm::vec3 position, forward;
        qx::phys::RailHint hint;
    };
    std::vector<Walker> walkers;
    for (int w = 0; w < 60; ++w)
        walkers.push_back({{float(w % 10) * 5.0f, 0, float(w / 10) * 7.0f}, z_axis, {}});
    const float captures[] = {0.5f, 1.0f, 2.5f};
    RailId added;
    for (int step = 0; step < 600; ++step) {
        switch (step % 100) {  // the network changes under the walkers
            case 20: rails.set_active(ids[5], false); break;
            case 40: rails.set_transform(ids[6], glm::translate(glm::mat4(1.0f), {0.4f, 0.1f, -0.6f})); break;
            case 50: added = rails.add(ring({20, 0, 10}, 5.0f, 30, full)); break;
            case 60: rails.set_active(ids[5], true); break;
            case 70: rails.set_transform(ids[6], glm::mat4(1.0f)); break;
            case 90: rails.remove(added); break;
        }
        for (std::size_t w = 0; w < walkers.size(); ++w) {
            Walker& walker = walkers[w];
            // Mostly small steps, now and then a jump elsewhere.
            float stride = step % 37 == int(w % 37) ? 20.0f : 0.4f;
            walker.position += stride * glm::vec3(unit(random), 0.05f * unit(random), unit(random));
            walker.position = glm::clamp(walker.position, glm::vec3(-12, -1, -12), glm::vec3(62, 1, 40));
            walker.forward = glm::normalize(walker.forward + 0.5f * glm::vec3(unit(random), 0, unit(random)));
            float capture = captures[(step + w) % 3];
            auto plain = rails.nearest(walker.position, walker.forward, capture);
            auto hinted = rails.nearest(walker.position, walker.forward, capture, &walker.hint);
            ASSERT_EQ(bool(plain), bool(hinted)) << "step " << step << " walker " << w;
            if (!plain) continue;
            EXPECT_EQ(plain->rail, hinted->rail) << "step " << step << " walker " << w;
            EXPECT_EQ(plain->point, hinted->point) << "step " << step << " walker " << w;
            EXPECT_EQ(plain->tangent, hinted->tangent);
            EXPECT_EQ(plain->distance, hinted->distance);
            EXPECT_EQ(walker.hint.rail, plain->rail);
        }
    }
    // A hint naming no segment there is is passed over.
    qx::phys::RailHint beyond{ids[0], 1000};
    auto on = rails.nearest(walkers[0].position, z_axis, 50.0f, &beyond);
    ASSERT_TRUE(on);
    EXPECT_EQ(on->point, rails.nearest(walkers[0].position, z_axis, 50.0f)->point);
}

// Around a bend the hinted segment and the one across it are both looked at as needed: from
// either side's hint, points all about the vertex get the answer a search of the whole grid
// gives. Bends from gentle to hairpin, one climbing, and the joint of a closed loop.
TEST(RailNetwork, AHintBesideABendFindsWhatTheGridFinds) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> points;
        std::size_t vertex;  // between segments vertex - 1 and vertex (0: the loop's joint)
    };
    auto bend = [](float degrees, float climb) {
        float turn = degrees * 3.14159265f / 180.0f;
        return std::vector<glm::vec3>{{0, 0, -6}, {0, 0, 0}, {6 * std::sin(turn), climb, 6 * std::cos(turn)}};
    };
    const std::vector<Case> cases = {
        {"20 degrees", bend(20, 0), 1},   {"90 degrees", bend(90, 0), 1},
        {"119 degrees", bend(119, 0), 1}, {"121 degrees", bend(121, 0), 1},
        {"hairpin", bend(170, 0), 1},     {"climbing", bend(40, 3), 1},
        {"loop joint", {{0, 0, 0}, {8, 0, 0}, {8, 0, 8}, {0, 0, 8}, {0, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        RailNetwork rails;
        RailId rail = rails.add(c.points);
        const std::uint32_t segments = std::uint32_t(c.points.size() - 1);
        const std::uint32_t before = c.vertex == 0 ? segments - 1 : std::uint32_t(c.vertex - 1);
        const std::uint32_t after = std::uint32_t(c.vertex % segments);
        const glm::vec3 at = c.points[c.vertex];
        for (float dx = -1.5f; dx <= 1.5f; dx += 0.125f)
            for (float dz = -1.5f; dz <= 1.5f; dz += 0.125f)
                for (float dy : {0.0f, 0.4f})
                    for (std::uint32_t hinted : {before, after}) {
                        const glm::vec3 p = at + glm::vec3(dx, dy, dz);
                        qx::phys::RailHint hint{rail, hinted}, none;
                        auto with = rails.nearest(p, z_axis, 2.0f, &hint);
                        auto without = rails.nearest(p, z_axis, 2.0f, &none);
                        ASSERT_EQ(bool(with), bool(without)) << c.name << " at " << dx << " " << dy << " " << dz;
                        if (!with) continue;
                        EXPECT_EQ(with->point, without->point) << c.name << " at " << dx << " " << dy << " " << dz;
                        EXPECT_EQ(with->distance, without->distance) << c.name;
                        EXPECT_EQ(with->tangent, without->tangent) << c.name;
                        EXPECT_EQ(hint.segment, none.segment) << c.name << " at " << dx << " " << dy << " " << dz;
                    }
    }
}

// The forward read off the matrix is the quaternion product's, to the bit: queries asked with
// either give the same answers.
TEST(ForwardOf, IsTheRotatedForwardToTheBit) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (int i = 0; i < 10000; ++i) {
        glm::quat rotation = glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
        if (i % 4 == 0) rotation.y = 0.0f;  // a zero, which the product adds and takes away
        EXPECT_EQ(qx::phys::forward_of(rotation), rotation * z_axis) << i;
    }
}

// A body facing straight up or down has no heading to keep; it still turns onto the rail.
TEST(AlignToTangent, FromStraightUpOrDownTurnsOntoTheRail) {
    const glm::vec3 tangent = glm::normalize(glm::vec3(1, 0.2f, 0.4f));
    for (float pitch : {1.5707964f, -1.5707964f})
        for (float roll : {0.0f, 0.8f}) {
            glm::quat rotation =
                glm::angleAxis(0.3f, y_axis) * glm::angleAxis(pitch, x_axis) * glm::angleAxis(roll, z_axis);
            glm::quat aligned = qx::phys::align_to_tangent(rotation, tangent);
            EXPECT_NEAR(glm::length(aligned), 1.0f, 1e-5f) << pitch << " " << roll;
            EXPECT_NEAR(glm::distance(aligned * z_axis, tangent), 0.0f, 1e-5f) << pitch << " " << roll;
        }
}

TEST(AlignToTangent, TakesHeadingAndPitchFromTheRailAndKeepsRoll) {
    struct Case {
        float yaw, pitch, roll;
        glm::vec3 tangent;
    };
    for (const Case& c : {Case{0, 0, 0, glm::normalize(glm::vec3(1, 0, 1))},
                          Case{0.3f, 0.1f, 0.4f, glm::normalize(glm::vec3(-1, 0.2f, 0.5f))},
                          Case{2.5f, -0.3f, -0.7f, glm::normalize(glm::vec3(0.1f, -0.3f, -1))},
                          Case{-1.0f, 0.0f, 3.0f, x_axis},
                          Case{0.7f, 0.2f, 3.14159265f, glm::normalize(glm::vec3(0.3f, 0.1f, 1))}}) {
        glm::quat rotation = glm::angleAxis(c.yaw, y_axis) * glm::angleAxis(c.pitch, x_axis) *
                             glm::angleAxis(c.roll, z_axis);
        glm::quat aligned = qx::phys::align_to_tangent(rotation, c.tangent);
        EXPECT_NEAR(glm::length(aligned), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::distance(aligned * z_axis, c.tangent), 0.0f, 1e-5f);
        // The right axis leans out of the horizontal by the roll and no more.
        glm::vec3 level_right = glm::normalize(glm::cross(y_axis, c.tangent));
        glm::vec3 right = aligned * x_axis;
        EXPECT_NEAR(glm::dot(right, level_right), std::cos(c.roll), 1e-4f);
        EXPECT_GE(right.y * std::sin(c.roll), -1e-5f);

        // A point found on a rail brings its heading along: the same rotation, to the bit,
        // whichever way along the rail the body faces.
        RailNetwork rails;
        rails.add({-5.0f * c.tangent, 5.0f * c.tangent});
        for (float way : {1.0f, -1.0f}) {
            auto on = rails.nearest({0, 0, 0}, way * c.tangent, 1.0f);
            ASSERT_TRUE(on);
            glm::quat from_point = qx::phys::align_to_tangent(rotation, *on);
            glm::quat from_tangent = qx::phys::align_to_tangent(rotation, on->tangent);
            EXPECT_EQ(from_point, from_tangent) << way;
        }
    }
}

}  // namespace
