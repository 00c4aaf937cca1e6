#pragma once
// Colours as the renderer takes them: RGBA floats in 0..1, in the same (gamma) space as
// the hex values artists write, so #E63946 on a button is #E63946 on screen.
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace qx::gfx {

constexpr glm::vec4 rgb_hex(std::uint32_t rgb, float alpha = 1.0f) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// "#RRGGBB" or "#RRGGBBAA" (the '#' is optional); nullopt for anything else.
std::optional<glm::vec4> parse_hex_color(std::string_view text);

// Hue in turns (0..1, wrapping), saturation and value in 0..1.
glm::vec3 hsv_to_rgb(float hue, float saturation, float value);

// The toy-railway palette.
namespace palette {
inline constexpr glm::vec4 grass = rgb_hex(0x7BC950);
inline constexpr glm::vec4 hills = rgb_hex(0x5FA83C);
inline constexpr glm::vec4 sleepers = rgb_hex(0x8B5A2B);
inline constexpr glm::vec4 rails = rgb_hex(0xB0B7BF);
inline constexpr glm::vec4 sky_top = rgb_hex(0x4FA3E0);
inline constexpr glm::vec4 sky_horizon = rgb_hex(0xCDEBFF);
inline constexpr glm::vec4 locomotive = rgb_hex(0xE63946);
inline constexpr glm::vec4 locomotive_trim = rgb_hex(0xFFD166);
inline constexpr glm::vec4 enemy_purple = rgb_hex(0x4B2E83);
inline constexpr glm::vec4 enemy_charcoal = rgb_hex(0x2B2D42);
inline constexpr glm::vec4 enemy_accent = rgb_hex(0xEF233C);
inline constexpr glm::vec4 star = rgb_hex(0xFFD60A);
inline constexpr glm::vec4 coin = rgb_hex(0xF4A261);
inline constexpr glm::vec4 ui_panel = rgb_hex(0xFFFFFF, 0.9f);
inline constexpr glm::vec4 ui_button = rgb_hex(0x2A9D8F);
inline constexpr glm::vec4 ui_button_alt = rgb_hex(0xE76F51);
}  // namespace palette

}  // namespace qx::gfx
