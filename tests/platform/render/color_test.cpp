/*
 * Checks two colour conversions against known values: hex text to RGBA, with malformed text giving
 * an empty result, and HSV to RGB around the hue circle, with hue counted in turns.
 */
#include "platform/render/color.hpp"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using qx::gfx::hsv_to_rgb;
using qx::gfx::parse_hex_color;

TEST(Color, ParsesHexWithOptionalHashAndAlpha) {
    EXPECT_EQ(parse_hex_color("#E63946"), qx::gfx::rgb_hex(0xE63946));
    EXPECT_EQ(parse_hex_color("ffd166"), qx::gfx::rgb_hex(0xFFD166));
    const auto half = parse_hex_color("#FFFFFF80");
    ASSERT_TRUE(half);
    EXPECT_FLOAT_EQ(half->w, 128.0f / 255.0f);
    EXPECT_EQ(half->x, 1.0f);
    for (const char* bad : {"", "#", "#12345", "#1234567", "#GG0000", "#12 456", "#123456789"}) {
        EXPECT_FALSE(parse_hex_color(bad)) << '"' << bad << '"';
    }
}

TEST(Color, HsvCoversEverySextantAndWrapsHue) {
    struct Case { float h, s, v; glm::vec3 rgb; };
    // Hue 1.25 wraps to 0.25, halfway through the second sextant, so red is at half and green is
    // full. Adding 1 to -1e-9f rounds to exactly 1.0f, so a wrapped hue of 1 must still give red,
    // as must NaN.
    const Case cases[] = {
        {0.0f, 1, 1, {1, 0, 0}},     {1.0f / 6, 1, 1, {1, 1, 0}}, {2.0f / 6, 1, 1, {0, 1, 0}},
        {0.5f, 1, 1, {0, 1, 1}},     {4.0f / 6, 1, 1, {0, 0, 1}}, {5.0f / 6, 1, 1, {1, 0, 1}},
        {1.25f, 1, 1, {0.5f, 1, 0}}, {-0.25f, 1, 1, {0.5f, 0, 1}}, {0.3f, 0, 0.4f, {0.4f, 0.4f, 0.4f}},
        {-1e-9f, 1, 1, {1, 0, 0}},   {std::nanf(""), 1, 1, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        const glm::vec3 rgb = hsv_to_rgb(c.h, c.s, c.v);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-5f) << "hue " << c.h << " channel " << i;
    }
}

}  // namespace
