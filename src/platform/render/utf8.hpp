#pragma once
// UTF-8 to code points and back, for per-glyph font fallback. Malformed input (stray
// continuation bytes, overlong forms, surrogates, truncated sequences, values past
// U+10FFFF) decodes to U+FFFD, one per bad byte or sequence, so a broken text still shows.
#include <string>
#include <string_view>

namespace qx::gfx {

inline constexpr char32_t replacement_character = U'\uFFFD';

std::u32string decode_utf8(std::string_view text);
void append_utf8(std::string& out, char32_t code_point);

}  // namespace qx::gfx
