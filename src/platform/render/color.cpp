/*
 * Parses hex colour text into RGBA floats and wraps the shared HSV conversion with a guard for its
 * hue.
 */
#include "platform/render/color.hpp"

#include "platform/math.hpp"

#include <cmath>

namespace qx::gfx {

std::optional<glm::vec4> parse_hex_color(std::string_view text) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6 && text.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        // Eight digits fill the 32 bits exactly, so nothing overflows.
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    if (text.size() == 6) return rgb_hex(value);
    // The last byte is alpha: "#E6394680" gives colour 0xE63946 and 128 / 255, about 0.5.
    return rgb_hex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
}

glm::vec3 hsv_to_rgb(float hue, float saturation, float value) {
    if (!std::isfinite(hue)) hue = 0.0f;
    return glm::vec3(qx::hsv_to_rgb(hue, saturation, value));
}

}  // namespace qx::gfx
