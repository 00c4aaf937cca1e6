/*
 * Exercises the math helpers: rotations, angles, damping, interpolation and colour conversion. The
 * tests share no changing state, so each can run alone. Results that pass through rounding go to
 * near, which compares component by component, or to same_rotation, which ignores a quaternion's
 * sign. Exact equality is kept for results that must land on a value, such as a step that reaches
 * its target. Angles are in degrees unless glm::angleAxis is called directly.
 */
#include "platform/math.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

namespace {

using glm::quat;
using glm::vec3;

const vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);

// glm::angleAxis needs a unit axis, which X, Y and Z are; a longer one would give a quaternion
// that is not a pure rotation.
quat about(float degrees, vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); }

// The tolerance applies to each component, not to the distance. A NaN in actual fails, because it
// is never less than or equal to anything.
testing::AssertionResult near(vec3 actual, vec3 expected, float tolerance = 1e-5f) {
    if (glm::all(glm::lessThanEqual(glm::abs(actual - expected), vec3(tolerance))))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z
                                       << ") is not (" << expected.x << ", " << expected.y
                                       << ", " << expected.z << ")";
}

// q and -q are the same rotation.
testing::AssertionResult same_rotation(quat actual, quat expected) {
    // The dot of two unit quaternions is the cosine of half the angle between them, so 1e-6 below
    // 1 lets through about 0.16 degrees. Normalizing first means a difference in length is not
    // noticed here.
    const float d = std::fabs(glm::dot(glm::normalize(actual), glm::normalize(expected)));
    if (std::isfinite(d) && d > 1.0f - 1e-6f) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "rotations differ (|dot| " << d << ")";
}

}  // namespace

// A heading of 90 about +y carries +z onto +x and +x onto -z, while +y stays put. A mirrored
// convention would flip the signs.
TEST(Math, AxisHelpersFollowTheHandedness) {
    const quat h90 = about(90, Y);
    EXPECT_TRUE(near(qx::forward(h90), X));
    EXPECT_TRUE(near(qx::right(h90), -Z));
    EXPECT_TRUE(near(qx::up(h90), Y));
    EXPECT_TRUE(near(qx::forward(quat(1, 0, 0, 0)), Z));
}

TEST(Math, LookRotationMatchesEulerAngles) {
    struct Case {
        vec3 forward, up, euler;
    };
    const Case cases[] = {
        {Z, Y, {0, 0, 0}},
        {X, Y, {0, 90, 0}},
        {-Z, Y, {0, 180, 0}},
        {vec3(0, -1, 1), Y, {45, 0, 0}},  // positive pitch looks down
        {Z * 3.0f, X, {0, 0, 270}},        // up turned onto +x is a roll of -90
        {Z, vec3(0, 1, 1), {0, 0, 0}},     // up only needs to be the closest to it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "forward (" << c.forward.x << ", " << c.forward.y
                                        << ", " << c.forward.z << ")");
        // Compared as rotations, since different Euler triples can name the same one. The forward
        // vectors include lengths other than 1, so look_rotation must not depend on their length.
        EXPECT_TRUE(same_rotation(qx::look_rotation(c.forward, c.up), qx::from_euler(c.euler)));
    }
}

// Inputs that do not fix a rotation: no forward at all, forward straight up or down, a zero up,
// and an up that lies along forward. Where a forward exists it must still be followed; the roll is
// left open, so it is not checked.
TEST(Math, LookRotationDegenerateInputsStayFinite) {
    EXPECT_TRUE(same_rotation(qx::look_rotation(vec3(0)), quat(1, 0, 0, 0)));
    for (const vec3 f : {Y, vec3(0, -5, 0)}) {
        const quat q = qx::look_rotation(f);
        EXPECT_TRUE(near(qx::forward(q), glm::normalize(f)));
        // The length is spread over a vec3 only so that near can compare it with 1.
        EXPECT_TRUE(near(glm::vec3(glm::length(q)), vec3(1)));
    }
    EXPECT_TRUE(near(qx::forward(qx::look_rotation(X, vec3(0))), X));
    EXPECT_TRUE(near(qx::forward(qx::look_rotation(-Z, Z)), -Z));
}

TEST(Math, RotateTowardsStepsWithoutOvershoot) {
    const quat from(1, 0, 0, 0), to = about(90, Y);
    // The two are 90 degrees apart, so a step of 30 goes a third of the way.
    EXPECT_TRUE(same_rotation(qx::rotate_towards(from, to, 30), about(30, Y)));
    // A step of 100 is more than the 90 left, so the target itself comes back, equal to the bit
    // pattern's value and not merely close.
    EXPECT_EQ(qx::rotate_towards(from, to, 100), to);
    // A negative step stays where it is instead of turning away from the target.
    EXPECT_TRUE(same_rotation(qx::rotate_towards(from, to, -10), from));
    EXPECT_EQ(qx::rotate_towards(to, to, -10), to);

    // 90 degrees in steps of 7: 12 steps leave 6, the 13th lands exactly.
    quat q = from;
    float left = 90;
    for (int i = 0; i < 13; ++i) {
        q = qx::rotate_towards(q, to, 7);
        const float now = qx::angle(q, to);
        // The angle left must shrink on every step, the last one included, where it drops from 6
        // to 0.
        EXPECT_LT(now, left);
        left = now;
    }
    // Exact equality shows that the last step returns the target, leaving no rounding piled up
    // over 13 steps.
    EXPECT_EQ(q, to);
}

TEST(Math, InterpolationClampsAndTakesTheShortWay) {
    using Blend = quat (*)(quat, quat, float);
    const quat a(1, 0, 0, 0), b = about(90, Y);
    // One pointer type lets the same checks run on both functions. They agree at 0, 0.5 and 1, the
    // last by symmetry for the midpoint.
    for (const Blend blend : {Blend{qx::slerp}, Blend{qx::nlerp}}) {
        EXPECT_TRUE(same_rotation(blend(a, b, 0), a));
        EXPECT_TRUE(same_rotation(blend(a, b, 1), b));
        EXPECT_TRUE(same_rotation(blend(a, b, -1), a));
        EXPECT_TRUE(same_rotation(blend(a, b, 2), b));
        EXPECT_TRUE(same_rotation(blend(a, b, 0.5f), about(45, Y)));
        // -b is the same rotation as b but its dot with a is negative. Blended without a sign
        // flip, the midpoint would be -135 degrees.
        EXPECT_TRUE(same_rotation(blend(a, -b, 0.5f), about(45, Y)));
        // 270 degrees one way is 90 the other: the midpoint is -45, not 135.
        EXPECT_TRUE(same_rotation(blend(a, about(270, Y), 0.5f), about(-45, Y)));
    }
    // Only slerp is held to this: a quarter of the way, nlerp turns about 21.6 degrees, not 22.5.
    EXPECT_TRUE(same_rotation(qx::slerp(a, b, 0.25f), about(22.5f, Y)));
    // Unclamped, 2 doubles the 90 degree turn to 180, and -1 runs it backwards to -90.
    EXPECT_TRUE(same_rotation(qx::slerp_unclamped(a, b, 2), about(180, Y)));
    EXPECT_TRUE(same_rotation(qx::slerp_unclamped(a, b, -1), about(-90, Y)));
}

TEST(Math, AngleBetweenRotations) {
    const quat id(1, 0, 0, 0);
    EXPECT_NEAR(qx::angle(id, about(90, Y)), 90, 1e-4);
    // Opposite signs are the same rotation, so the angle is 0, not 360.
    EXPECT_NEAR(qx::angle(about(90, Y), -about(90, Y)), 0, 1e-4);
    EXPECT_NEAR(qx::angle(id, about(180, X)), 180, 1e-4);
    // The angle is the shorter way round, so 270 counts as 90 and nothing exceeds 180.
    EXPECT_NEAR(qx::angle(id, about(270, X)), 90, 1e-4);
    EXPECT_NEAR(qx::angle(about(30, Z), about(80, Z)), 50, 1e-4);
    // An acos of the dot would round this to 0.
    EXPECT_NEAR(qx::angle(id, about(0.01f, Y)), 0.01f, 1e-5);
}

TEST(Math, EulerAppliesRollThenPitchThenHeading) {
    // Pitched 90 the nose points down and the top faces forward (+z); heading 90 then swings
    // the top to +x and the right side to -z.
    const quat q = qx::from_euler({90, 90, 0});
    EXPECT_TRUE(near(qx::forward(q), -Y));
    EXPECT_TRUE(near(qx::up(q), X));
    EXPECT_TRUE(near(qx::right(q), -Z));
    // In a quaternion product the right factor acts first, so this is pitch, then heading.
    // Swapping the factors gives another rotation.
    EXPECT_TRUE(same_rotation(q, about(90, Y) * about(90, X)));
    EXPECT_TRUE(same_rotation(qx::from_euler({10, 20, 30}),
                              about(20, Y) * about(10, X) * about(30, Z)));
}

TEST(Math, EulerRoundTrips) {
    const vec3 cases[] = {
        {0, 0, 0},     {10, 20, 30},  {350, 5, 0},   {45, 270, 120},
        {80, 359, 1},  {275, 100, 200}, {89, 45, 45}, {0, 180, 359.5f},
    };
    // The cases keep each angle from 0 up to 360 and the pitch within 90 of level (275 is -85),
    // where a rotation has just one such triple. That is why the numbers themselves can be
    // compared.
    for (const vec3 e : cases) {
        const vec3 back = qx::to_euler(qx::from_euler(e));
        EXPECT_TRUE(near(back, e, 2e-3f)) << "from (" << e.x << ", " << e.y << ", " << e.z << ")";
    }
    // Pitch beyond 90 comes back as an equivalent triple.
    const quat over = qx::from_euler({120, 30, 40});
    // Pitch 120, heading 30, roll 40 is the same rotation as 60, 210, 220, so only the rotations
    // can be compared.
    EXPECT_TRUE(same_rotation(qx::from_euler(qx::to_euler(over)), over));
}

TEST(Math, EulerAtGimbalLockGivesAnEquivalent) {
    // With the nose straight up or down, heading and roll turn about the same line, so the
    // rotation holds only their combination and the original pair cannot be recovered.
    for (const vec3 e : {vec3(90, 30, 40), vec3(-90, 30, 40), vec3(90, 0, 0), vec3(270, 200, 10)}) {
        const quat q = qx::from_euler(e);
        const vec3 back = qx::to_euler(q);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(back[i]));
        EXPECT_TRUE(same_rotation(qx::from_euler(back), q)) << "pitch " << e.x;
        // The pitch is still determined, but -90 may come back as 270; delta_angle treats the two
        // as equal.
        EXPECT_NEAR(qx::delta_angle(back.x, e.x), 0, 1e-2);
    }
}

TEST(Math, EulerAnglesStayBelow360) {
    // A hair below zero must come back as 0, not as 360 after rounding.
    const vec3 e = qx::to_euler(glm::angleAxis(-1e-7f, Y) * glm::angleAxis(-1e-7f, Z));
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(e[i], 0.0f);
        EXPECT_LT(e[i], 360.0f);
    }
    EXPECT_EQ(qx::to_euler(quat(1, 0, 0, 0)), vec3(0));
}

TEST(Math, HeadingIsTheEulerHeadingToTheBit) {
    // Level, tilted, at either gimbal lock, a hair either side of zero, and negative zeros.
    const quat cases[] = {
        qx::from_euler({0, 0, 0}),         qx::from_euler({10, 200, 30}),      qx::from_euler({90, 30, 40}),
        qx::from_euler({-90, 30, 40}),     qx::from_euler({120, 30, 40}),      glm::angleAxis(-1e-7f, Y),
        quat(1, 0, -0.0f, 0),              quat(-0.0f, 0, 1, 0),               quat(0.5f, 0.5f, 0.5f, 0.5f),
        quat(0.7071068f, 0, -0.7071068f, 0),
    };
    for (const quat& q : cases) {
        const float heading = qx::heading(q), euler = qx::to_euler(q).y;
        // Comparing bits is stricter than ==, which would let 0 and -0 pass as equal. heading must
        // therefore follow to_euler in its handling of signs and of gimbal lock too.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(heading), std::bit_cast<std::uint32_t>(euler))
            << heading << " against " << euler << " for (" << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
    }
}

TEST(Math, MoveTowards) {
    struct Case {
        float current, target, max_delta, expected;
    };
    // Covers both directions, a step longer than the gap, no gap, and steps of -1 and 0, which
    // leave the value where it is.
    const Case cases[] = {
        {0, 10, 3, 3}, {10, 0, 3, 7}, {0, 10, 20, 10}, {5, 5, 1, 5}, {0, 10, -1, 0}, {0, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qx::move_towards(c.current, c.target, c.max_delta), c.expected)
            << c.current << " to " << c.target << " by " << c.max_delta;

    const vec3 target(3, 4, 0);  // 5 away
    // The direction is (0.6, 0.8, 0), and 2 units along it give (1.2, 1.6, 0).
    EXPECT_TRUE(near(qx::move_towards(vec3(0), target, 2), {1.2f, 1.6f, 0}));
    EXPECT_EQ(qx::move_towards(vec3(0), target, 5), target);
    EXPECT_EQ(qx::move_towards(vec3(0), target, 50), target);
    EXPECT_EQ(qx::move_towards(vec3(0), target, -1), vec3(0));
    // Start and target coincide, so there is no direction to divide out; the result must be the
    // target, not NaN.
    EXPECT_EQ(qx::move_towards(target, target, 0), target);
}

TEST(Math, SmoothDampOneStep) {
    // smooth_time 1, dt 0.1: omega 2, x 0.2, decay 1 / (1 + 0.2 + 0.48 * 0.04 + 0.235 * 0.008)
    // = 0.818947. change -10, temp (0 + 2 * -10) * 0.1 = -2,
    // velocity (0 - 2 * -2) * decay = 3.275788, position 10 + (-10 - 2) * decay = 0.172635.
    float v = 0;
    EXPECT_NEAR(qx::smooth_damp(0, 10, v, 1, 0.1f), 0.172635f, 1e-5);
    // The velocity argument is read and written back, so a caller has to keep it from one step to
    // the next.
    EXPECT_NEAR(v, 3.275788f, 1e-5);

    // A speed limit of 5 with smooth_time 1 lets it lag at most 5 behind: the same as aiming at 5.
    float limited = 0, aimed = 0;
    EXPECT_FLOAT_EQ(qx::smooth_damp(0, 100, limited, 1, 0.1f, 5),
                    qx::smooth_damp(0, 5, aimed, 1, 0.1f));
    EXPECT_FLOAT_EQ(limited, aimed);
}

TEST(Math, SmoothDampArrivesWithoutOvershoot) {
    float x = 0, v = 0;
    // 600 steps of 1/60 make 10 seconds, over 33 times the smooth time. ASSERT stops at the first
    // bad step instead of reporting each later one.
    for (int i = 0; i < 600; ++i) {
        const float next = qx::smooth_damp(x, 10, v, 0.3f, 1.0f / 60);
        ASSERT_LE(next, 10.0f) << "step " << i;
        ASSERT_GE(next, x) << "step " << i;
        x = next;
    }
    EXPECT_NEAR(x, 10, 1e-3);

    // Rushing in at 100 units a second would carry it to 8.2: it stops on the target instead.
    v = 100;
    // Unchecked, temp is (100 + 2 * -1) * 0.1 = 9.8 and the position 1 + (-1 + 9.8) * 0.818947 =
    // 8.2. The velocity has to be cleared as well, or the next step would leave the target again.
    EXPECT_EQ(qx::smooth_damp(0, 1, v, 1, 0.1f), 1.0f);
    EXPECT_EQ(v, 0.0f);

    // No time passing changes nothing, even resting on the target.
    v = 0;
    // A velocity taken as distance over time would be 0 / 0 here.
    EXPECT_EQ(qx::smooth_damp(4, 4, v, 1, 0), 4.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(Math, SmoothDampAngleTakesTheShortWayRound) {
    // From 350 towards 10 it rises through 360 (a 20 degree turn), not down through 180.
    float v = 0, a = 350;
    // The result is fed back as it comes, without wrapping, so it settles at 370 rather than
    // jumping to 10.
    for (int i = 0; i < 200; ++i) a = qx::smooth_damp_angle(a, 10, v, 0.3f, 0.02f);
    EXPECT_NEAR(a, 370, 1e-2) << "unwrapped";
    float w = 0;
    // The turn from 350 to 10 is 20 degrees, so it must match the scalar spring from 0 to 20. The
    // assignment inside the call clears what the loop left in v and still passes v by reference.
    EXPECT_FLOAT_EQ(qx::smooth_damp_angle(350, 10, w, 1, 0.1f), 350 + qx::smooth_damp(0, 20, v = 0, 1, 0.1f));
    EXPECT_LT(qx::smooth_damp_angle(10, 350, w = 0, 1, 0.1f), 10) << "and down from 10 towards 350";
}

TEST(Math, SmoothDampVectorFollowsTheLine) {
    const vec3 target(3, 0, 4);
    vec3 p(0), v(0);
    float left = 5;
    for (int i = 0; i < 300; ++i) {
        p = qx::smooth_damp(p, target, v, 0.5f, 1.0f / 60);
        const float now = glm::distance(p, target);
        ASSERT_LE(now, left) << "step " << i;
        ASSERT_NEAR(p.y, 0, 1e-6);
        // The target is at (3, 0, 4), so on the line to it x / z is 3 / 4.
        ASSERT_NEAR(p.x * 4, p.z * 3, 1e-4);  // stays on the line to the target
        left = now;
    }
    EXPECT_LT(left, 1e-3);

    // Along one axis it is the scalar spring, speed limit included.
    vec3 vv(0);
    float vs = 0;
    EXPECT_NEAR(qx::smooth_damp(vec3(0), vec3(100, 0, 0), vv, 1, 0.1f, 5).x,
                qx::smooth_damp(0, 100, vs, 1, 0.1f, 5), 1e-5);
    EXPECT_NEAR(vv.x, vs, 1e-5);
}

TEST(Math, WrapAndDeltaAngle) {
    // The range is -180 up to but not including 180: 540 - 720 is -180, and 180 itself becomes
    // -180.
    const std::pair<float, float> wraps[] = {
        {0, 0},     {180, -180}, {-180, -180}, {190, -170}, {-190, 170},
        {540, -180}, {720, 0},   {359, -1},    {179.5f, 179.5f},
    };
    for (const auto& [in, out] : wraps) EXPECT_FLOAT_EQ(qx::wrap_angle(in), out) << in;
    // Floats near 180 are about 1.5e-5 apart, so this is the next value below -180. Wrapping it
    // can round up to 180, which is outside the range.
    const float tiny = qx::wrap_angle(-180.0f - 1e-5f);  // just over the seam
    EXPECT_GE(tiny, -180.0f);
    EXPECT_LT(tiny, 180.0f);

    struct Case {
        float current, target, delta;
    };
    // A half turn is equally long both ways and comes out as -180.
    const Case deltas[] = {
        {350, 10, 20}, {10, 350, -20}, {0, 90, 90}, {0, 180, -180}, {720, 0, 0}, {-90, 90, -180},
    };
    for (const Case& c : deltas)
        EXPECT_FLOAT_EQ(qx::delta_angle(c.current, c.target), c.delta)
            << c.current << " to " << c.target;
}

TEST(Math, AngleBetweenVectors) {
    EXPECT_NEAR(qx::angle(X, Y), 90, 1e-4);
    EXPECT_NEAR(qx::angle(X * 2.0f, Z * 5.0f), 90, 1e-4);
    EXPECT_NEAR(qx::angle(X, vec3(1, 1, 0)), 45, 1e-4);
    EXPECT_NEAR(qx::angle(X, -X), 180, 1e-4);
    EXPECT_EQ(qx::angle(X, X), 0);
    // A zero vector has no direction; the answer is defined as 0 so that no NaN spreads.
    EXPECT_EQ(qx::angle(vec3(0), X), 0);
    EXPECT_EQ(qx::angle(vec3(0), vec3(0)), 0);

    // Positive about +y is the way +z turns onto +x.
    EXPECT_NEAR(qx::signed_angle(Z, X, Y), 90, 1e-4);
    EXPECT_NEAR(qx::signed_angle(X, Z, Y), -90, 1e-4);
    // Turning the axis round flips the sign, not the size.
    EXPECT_NEAR(qx::signed_angle(Z, X, -Y), -90, 1e-4);
    EXPECT_NEAR(qx::signed_angle(Z, vec3(-1, 0, 1), Y), -45, 1e-4);
}

TEST(Math, LerpFamily) {
    EXPECT_EQ(qx::clamp01(-1), 0);
    EXPECT_EQ(qx::clamp01(2), 1);
    EXPECT_EQ(qx::clamp01(0.3f), 0.3f);

    EXPECT_EQ(qx::lerp(0, 10, 0.25f), 2.5f);
    EXPECT_EQ(qx::lerp(0, 10, -1), 0);
    EXPECT_EQ(qx::lerp(0, 10, 2), 10);
    EXPECT_EQ(qx::lerp_unclamped(0, 10, 2), 20);
    EXPECT_EQ(qx::lerp_unclamped(0, 10, -1), -10);

    EXPECT_EQ(qx::inverse_lerp(10, 20, 15), 0.5f);
    // A range may run downwards: (15 - 20) / (10 - 20) is 0.5.
    EXPECT_EQ(qx::inverse_lerp(20, 10, 15), 0.5f);
    EXPECT_EQ(qx::inverse_lerp(10, 20, 30), 1);
    EXPECT_EQ(qx::inverse_lerp(10, 20, 0), 0);
    // An empty range gives 0 instead of dividing by zero.
    EXPECT_EQ(qx::inverse_lerp(5, 5, 5), 0);

    EXPECT_EQ(qx::lerp(vec3(0), vec3(2, 4, 8), 0.5f), vec3(1, 2, 4));
    EXPECT_EQ(qx::lerp(vec3(0), vec3(2, 4, 8), 3), vec3(2, 4, 8));
    const qx::Color clear(0, 0, 0, 0), white(1);
    // Alpha is blended along with the other three channels.
    EXPECT_EQ(qx::lerp(clear, white, 0.5f), qx::Color(0.5f));
    EXPECT_EQ(qx::lerp(clear, white, -2), clear);
}

TEST(Math, PingPongRisesFallsAndRepeats) {
    const std::pair<float, float> cases[] = {
        {0, 0}, {0.5f, 0.5f}, {2, 2}, {2.5f, 1.5f}, {4, 0}, {5, 1}, {7.5f, 0.5f}, {-0.5f, 0.5f}, {-3, 1}, {1000, 0},
    };
    // With length 2 the pattern repeats every 4: 2.5 is on the way down at 4 - 2.5 = 1.5, and -3
    // is the same as 1.
    for (auto [t, expected] : cases) EXPECT_NEAR(qx::ping_pong(t, 2), expected, 1e-4f) << "t " << t;
    EXPECT_EQ(qx::ping_pong(3, 0), 0) << "no length, no swing";
    EXPECT_EQ(qx::ping_pong(3, -1), 0);
}

TEST(Math, HsvToRgb) {
    struct Case {
        float h, s, v;
        vec3 rgb;
    };
    const Case cases[] = {
        {0, 1, 1, {1, 0, 0}},           {1 / 6.0f, 1, 1, {1, 1, 0}}, {1 / 3.0f, 1, 1, {0, 1, 0}},
        {0.5f, 1, 1, {0, 1, 1}},        {2 / 3.0f, 1, 1, {0, 0, 1}}, {5 / 6.0f, 1, 1, {1, 0, 1}},
        {1 / 12.0f, 1, 1, {1, 0.5f, 0}}, {0, 0.5f, 1, {1, 0.5f, 0.5f}}, {0, 1, 0.5f, {0.5f, 0, 0}},
        {0.7f, 0, 0.5f, {0.5f, 0.5f, 0.5f}},                       // grey: hue does not matter
        {1, 1, 1, {1, 0, 0}}, {4 / 3.0f, 1, 1, {0, 1, 0}}, {-2 / 3.0f, 1, 1, {0, 1, 0}},  // wraps
    };
    // Hue is a fraction of a full turn, so 1/12 lies halfway from red to yellow. The weakest
    // channel is v * (1 - s), which is 0.5 for s 0.5 and v 1.
    for (const Case& c : cases) {
        const qx::Color rgb = qx::hsv_to_rgb(c.h, c.s, c.v);
        EXPECT_TRUE(near(vec3(rgb), c.rgb)) << "hsv " << c.h << " " << c.s << " " << c.v;
        EXPECT_EQ(rgb.w, 1.0f);
    }
}

TEST(Math, RgbToHsvRoundTrips) {
    for (const vec3 hsv : {vec3(0, 1, 1), vec3(1 / 6.0f, 1, 1), vec3(1 / 3.0f, 1, 1),
                           vec3(0.5f, 1, 1), vec3(2 / 3.0f, 1, 1), vec3(5 / 6.0f, 1, 1),
                           vec3(0.95f, 0.4f, 0.7f), vec3(0.1f, 0.25f, 0.3f)}) {
        EXPECT_TRUE(near(qx::rgb_to_hsv(qx::hsv_to_rgb(hsv.x, hsv.y, hsv.z)), hsv))
            << "hsv " << hsv.x << " " << hsv.y << " " << hsv.z;
    }
    // In a grey the channels are equal, so hue and saturation are 0; the alpha of 0.2 plays no
    // part.
    EXPECT_EQ(qx::rgb_to_hsv({0.3f, 0.3f, 0.3f, 0.2f}), vec3(0, 0, 0.3f));
    EXPECT_EQ(qx::rgb_to_hsv({0, 0, 0, 1}), vec3(0));
    EXPECT_EQ(qx::rgb_to_hsv({1, 1, 1, 1}), vec3(0, 0, 1));
    // Just short of red on the magenta side stays below 1.
    EXPECT_NEAR(qx::rgb_to_hsv({1, 0, 0.06f, 1}).x, 1 - 0.01f, 1e-6);
}
