#pragma once
// What the user interface and the immediate-mode GUI hand to the renderer each frame: quads and
// texts in screen pixels, in drawing order (later ones cover earlier ones).
#include <string>

#include <glm/glm.hpp>

#include "platform/enum_codec.hpp"

namespace qx {

// A screen rectangle in pixels: x, y of the top-left corner, y down.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    // Left and top edges are inside, right and bottom edges outside.
    bool contains(glm::vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    glm::vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

enum class TextAlignment {
    upper_left, upper_center, upper_right,
    middle_left, middle_center, middle_right,
    lower_left, lower_center, lower_right,
};

template <>
struct EnumNames<TextAlignment> {
    static constexpr std::array<std::pair<TextAlignment, std::string_view>, 9> list{{
        {TextAlignment::upper_left, "upper_left"},
        {TextAlignment::upper_center, "upper_center"},
        {TextAlignment::upper_right, "upper_right"},
        {TextAlignment::middle_left, "middle_left"},
        {TextAlignment::middle_center, "middle_center"},
        {TextAlignment::middle_right, "middle_right"},
        {TextAlignment::lower_left, "lower_left"},
        {TextAlignment::lower_center, "lower_center"},
        {TextAlignment::lower_right, "lower_right"},
    }};
};
struct UiDrawCommand {
    enum class Kind { quad, text };
    Kind kind = Kind::quad;
    Rect rect;
    glm::vec4 color{1};
    std::string picture;  // quad: a picture from assets/pictures, empty for plain colour
    float corner_radius = 0;  // quad: pixels; half the height makes a pill, or a circle when square
    std::string text;     // text: UTF-8, laid out inside rect
    float font_size = 0;  // text: pixels
    TextAlignment alignment = TextAlignment::upper_left;
    bool shrink_to_fit = false;  // text: drawn smaller where it would be wider than rect
    bool clipped = false;  // when set, only the part inside clip shows
    Rect clip;
};

}  // namespace qx
