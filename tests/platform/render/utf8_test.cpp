#include "platform/render/utf8.hpp"

#include <gtest/gtest.h>

namespace {

using qx::gfx::decode_utf8;

TEST(Utf8, DecodesMixedScriptsAndRoundTrips) {
    const std::string text = "Go! Поехали! 出发 \U0001F682";
    const std::u32string cps = decode_utf8(text);
    EXPECT_EQ(cps, U"Go! Поехали! 出发 \U0001F682");
    std::string back;
    for (char32_t c : cps) qx::gfx::append_utf8(back, c);
    EXPECT_EQ(back, text);
}

TEST(Utf8, MalformedInputBecomesReplacementCharacters) {
    const std::pair<std::string, std::u32string> cases[] = {
        {"a\x80z", U"a\uFFFDz"},               // stray continuation byte
        {"\xC0\x80", U"\uFFFD"},               // overlong NUL
        {"\xE0\x80\xAF", U"\uFFFD"},           // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD"},           // surrogate half
        {"\xF4\x90\x80\x80", U"\uFFFD"},       // past U+10FFFF
        {"\xE4\xB8", U"\uFFFD"},               // truncated at the end
        {"\xE4" "A", U"\uFFFDA"},              // truncated before an ASCII byte
        {"\xFF\xFE", U"\uFFFD\uFFFD"},         // bytes that never start a sequence
    };
    for (const auto& [bytes, expected] : cases) EXPECT_EQ(decode_utf8(bytes), expected) << testing::PrintToString(bytes);
}

TEST(Utf8, EncodesInvalidCodePointsAsReplacement) {
    std::string out;
    qx::gfx::append_utf8(out, 0xD800);
    qx::gfx::append_utf8(out, 0x110000);
    EXPECT_EQ(out, "\uFFFD\uFFFD");
}

}  // namespace
