/*
 * Checks the seeded generator through its public draws: equal seeds give equal streams for every
 * kind of draw compared, a few outputs are fixed to literal values, and integer, float and sphere
 * results keep to their ranges. Each generator starts from a known seed, so the statistical checks
 * come out the same on each run. The state moves on with the draws, so the order of calls is part
 * of what is tested.
 */
#include "platform/random.hpp"

#include <climits>
#include <initializer_list>
#include <set>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

TEST(Random, SameSeedSameSequence) {
    qx::Random a(42), b(42), other(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float x = a.value();
        EXPECT_EQ(x, b.value());
        // other makes one call per pass where a and b make three. That does no harm, as it has to
        // differ from a only once in 100 passes.
        differs |= x != other.value();
        EXPECT_EQ(a.range(-50, 50), b.range(-50, 50));
        EXPECT_EQ(a.inside_unit_sphere(), b.inside_unit_sphere());
    }
    EXPECT_TRUE(differs);

    qx::Random c(42);
    const float first = c.value();
    // Moves on past the first draw, so the match below shows that seed() restarts the stream.
    c.value();
    c.seed(42);
    EXPECT_EQ(c.value(), first);
}

TEST(Random, SequenceIsPinned) {
    // Seeded replays rely on these exact numbers on every platform: xoshiro128** seeded through
    // splitmix64, floats from the top 24 bits over 2^24 - 1.
    qx::Random r;  // seed 1
    for (const float expected : {0.394672483f, 0.331344813f, 0.147750095f, 0.248716131f})
        EXPECT_EQ(r.value(), expected);
    // Restarts the stream pinned above, so the integers line up with the floats: 0.3947 gives 39,
    // 0.3313 gives 33, 0.1478 gives 14.
    r.seed(1);
    for (const int expected : {39, 33, 14, 24, 16, 97}) EXPECT_EQ(r.range(0, 100), expected);
}

TEST(Random, IntRangeExcludesTheUpperBound) {
    struct Case {
        int a, b, low, high;  // every value in [low, high] is drawn, nothing else
    };
    const Case cases[] = {
        {0, 10, 0, 9}, {-5, 5, -5, 4}, {3, 4, 3, 3}, {7, 7, 7, 7},
        {10, 0, 1, 10},  // turned round: (b, a]
        {-3, -6, -5, -3},
    };
    qx::Random r(7);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int x = r.range(c.a, c.b);
            ASSERT_GE(x, c.low) << c.a << ", " << c.b;
            ASSERT_LE(x, c.high) << c.a << ", " << c.b;
            seen.insert(x);
        }
        // With all values inside [low, high], a full-sized set proves that none is missed: {-3,
        // -6} must give -5, -4 and -3.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << c.a << ", " << c.b;
    }
    // The widest span does not overflow.
    for (int i = 0; i < 1000; ++i) {
        // INT_MAX - INT_MIN does not fit in an int. The second argument stays excluded in both
        // directions.
        EXPECT_LT(r.range(INT_MIN, INT_MAX), INT_MAX);
        EXPECT_GT(r.range(INT_MAX, INT_MIN), INT_MIN);
    }
}

TEST(Random, FloatsStayInBounds) {
    qx::Random r(3);
    double sum = 0;
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
        const float up = r.range(2.0f, 5.0f), down = r.range(5.0f, 2.0f);
        ASSERT_GE(up, 2.0f);
        ASSERT_LE(up, 5.0f);
        ASSERT_GE(down, 2.0f);
        ASSERT_LE(down, 5.0f);
        const float awkward = r.range(0.1f, 0.3f);  // b - a is inexact in floats
        ASSERT_GE(awkward, 0.1f);
        ASSERT_LE(awkward, 0.3f);
    }
    EXPECT_NEAR(sum / n, 0.5, 0.01);
    EXPECT_EQ(r.range(3.0f, 3.0f), 3.0f);
}

TEST(Random, SpherePoints) {
    qx::Random r(11);
    const int n = 20000;
    int inner = 0;
    glm::dvec3 mean(0);
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = r.inside_unit_sphere();
        ASSERT_LE(glm::length(p), 1.0f);
        inner += glm::length(p) < 0.5f;
        mean += glm::dvec3(p);
        const glm::vec3 s = r.on_unit_sphere();
        ASSERT_NEAR(glm::length(s), 1.0f, 1e-6f);
        mean += glm::dvec3(s);
    }
    // Uniform in volume: an eighth lie within half the radius.
    EXPECT_NEAR(inner / double(n), 0.125, 0.01);
    // The sum holds 2n points but is divided by n; random scatter alone gives a length of about
    // 0.009.
    EXPECT_LT(glm::length(mean / double(n)), 0.03);
}
