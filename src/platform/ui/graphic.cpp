/*
 * Lists the saved fields of graphics, pictures and texts, and sees to it that an object with a
 * graphic has a rectangle.
 */
#include "platform/ui/graphic.hpp"

#include "platform/ui/rect_transform.hpp"

namespace qx {

void Graphic::describe(Schema<Graphic>& s) {
    s.field("color", &Graphic::color).field("raycast_target", &Graphic::raycast_target);
}

void Image::describe(Schema<Image>& s) {
    s.field("picture", &Image::picture).field("corner_radius", &Image::corner_radius);
}

void Text::describe(Schema<Text>& s) {
    s.field("text", &Text::text)
        .field("font_size", &Text::font_size)
        .field("alignment", &Text::alignment)
        .field("shrink_to_fit", &Text::shrink_to_fit);
}

void Graphic::awake() { ensure_rect_transform(game_object()); }

// Adds the rectangle if it is missing, so a call before awake works too.
RectTransform& Graphic::rect_transform() const { return ensure_rect_transform(game_object()); }

}  // namespace qx
