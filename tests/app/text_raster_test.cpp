/*
 * Renders short texts and checks the pictures by their ink, meaning pixels whose alpha is not
 * zero, instead of comparing them with stored images. Two helpers count the ink and crop a picture
 * to it, so that results from different font lists can be compared byte by byte. The tests cover
 * font fallback, line layout, and input that cannot be drawn. Problems gather inside the
 * rasterizer until take_problems hands them over, so each test uses rasterizers of its own.
 */
#include "app/gfx/text_raster.hpp"

#include <gtest/gtest.h>

namespace {

using qx::gfx::Image;
using qx::gfx::LineAlign;
using qx::gfx::TextRasterizer;

std::size_t inked(const Image& image) {
    std::size_t n = 0;
    // Pixels are four bytes in RGBA order, so alpha sits at 3, 7, 11 and so on.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) n += image.rgba[i] > 0;
    return n;
}

// The inked part only, so pictures from font sets with different line metrics compare.
Image crop_ink(const Image& image) {
    // The bounds start inside out, so the first inked pixel sets all four.
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            if (!image.pixel(x, y).w) continue;
            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
    }
    // x1 is still -1 when no pixel had ink; without this return the size below would be zero or
    // negative.
    if (x1 < 0) return {};
    // Both bounds are inclusive, hence the + 1: ink from column 3 to 5 is 3 wide.
    Image out(x1 - x0 + 1, y1 - y0 + 1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) out.set_pixel(x - x0, y - y0, image.pixel(x, y));
    }
    return out;
}

// The tests rely on the order of the default list: DejaVu first, WenQuanYi second.
const std::string dejavu = qx::gfx::default_font_paths()[0];
const std::string wqy = qx::gfx::default_font_paths()[1];

TEST(TextRasterizer, ChineseDrawsInk) {
    TextRasterizer text;
    const Image image = text.render("出发", 32);
    ASSERT_FALSE(image.empty());
    EXPECT_GT(inked(image), 150u);
    // Two characters at 32 px must take at least 28 pixels each, 56 in all.
    EXPECT_GE(image.width, 2 * 28);
    EXPECT_TRUE(text.take_problems().empty());
}

// Each glyph comes from the first font that has it: Chinese from WenQuanYi, the rest from
// DejaVu, exactly as each font alone draws them.
TEST(TextRasterizer, FallsBackPerGlyph) {
    TextRasterizer both;
    TextRasterizer dejavu_only({dejavu});
    TextRasterizer wqy_only({wqy});
    EXPECT_EQ(crop_ink(both.render("出发", 30)).rgba, crop_ink(wqy_only.render("出发", 30)).rgba);
    EXPECT_EQ(crop_ink(both.render("Go Поехали", 30)).rgba, crop_ink(dejavu_only.render("Go Поехали", 30)).rgba);
    // Without the fallback font the Chinese glyphs are not the same picture.
    EXPECT_NE(crop_ink(dejavu_only.render("出发", 30)).rgba, crop_ink(wqy_only.render("出发", 30)).rgba);

    const int mixed = both.render("Go Поехали 出发", 30).width;
    const int parts = both.render("Go Поехали ", 30).width + both.render("出发", 30).width;
    // Switching fonts within a line must neither add nor lose width. The space stays at the end of
    // the first part so that its advance is counted.
    EXPECT_EQ(mixed, parts);
}

TEST(TextRasterizer, LinesStackAndAlign) {
    TextRasterizer text;
    const Image one = text.render("WWWW", 20);
    const Image two = text.render("WWWW\ni", 20, LineAlign::right);
    EXPECT_EQ(two.width, one.width);
    // Two lines must be over one and a half times as tall as one: for a height of 24, more than
    // 36.
    EXPECT_GT(two.height, one.height * 3 / 2);
    // The short second line hugs the right edge.
    int leftmost = two.width;
    // Rows from one.height down hold the second line, so the wide first line cannot affect
    // leftmost.
    for (int y = one.height; y < two.height; ++y) {
        for (int x = 0; x < two.width; ++x) {
            if (two.pixel(x, y).w) leftmost = std::min(leftmost, x);
        }
    }
    EXPECT_GT(leftmost, two.width / 2);
    EXPECT_EQ(text.render("a\tb", 20).width, text.render("a b", 20).width);
}

TEST(TextRasterizer, BadInputDrawsNothingOrAReplacementAndSaysWhyOnce) {
    TextRasterizer text;
    EXPECT_TRUE(text.render("", 20).empty());
    EXPECT_TRUE(text.render("big", 5000).empty());
    EXPECT_TRUE(text.render("big", 5000).empty());
    EXPECT_TRUE(text.render("none", 0).empty());
    // 0xFF never occurs in valid UTF-8. The space after it also ends the hex escape, which would
    // otherwise swallow a following hex digit.
    EXPECT_GT(inked(text.render("bad \xFF utf8", 20)), 0u);
    const auto problems = text.take_problems();
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0], "text size 5000 px is outside 1..1024; such texts are not drawn");
    // Taking the problems empties the list.
    EXPECT_TRUE(text.take_problems().empty());

    // A font that cannot be opened is reported once, and the next in the list still draws.
    TextRasterizer missing({"/nonexistent/font.ttf", dejavu});
    EXPECT_GT(inked(missing.render("still drawn", 20)), 0u);
    const auto said = missing.take_problems();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].starts_with("cannot open font /nonexistent/font.ttf: ")) << said[0];

    TextRasterizer none({"/nonexistent/font.ttf"});
    EXPECT_TRUE(none.render("x", 20).empty());
    EXPECT_EQ(none.take_problems().back(), "no font could be opened; texts are not drawn");
}

}  // namespace
