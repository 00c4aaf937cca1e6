#pragma once
// Things a canvas draws: pictures and texts. A graphic that is a raycast target catches the
// pointer for the element it belongs to.
#include <string>

#include <glm/glm.hpp>

#include "platform/reflection.hpp"
#include "platform/scene.hpp"
#include "platform/ui/draw_command.hpp"

namespace qx {

class RectTransform;

class Graphic : public Component {
public:
    glm::vec4 color{1};
    bool raycast_target = true;
    // Laid over color by the control that owns the graphic (pressed, disabled); not saved.
    glm::vec4 tint{1};

    RectTransform& rect_transform() const;
    glm::vec4 drawn_color() const { return color * tint; }

    void awake() override;
    static void describe(Schema<Graphic>& s);

protected:
    Graphic() = default;
};

class Image final : public Graphic {
public:
    std::string picture;  // a picture of assets/pictures by name; empty: a plain rectangle
    float corner_radius = 0;  // own units; half the height makes a pill, or a circle when square

    static void describe(Schema<Image>& s);
};

class Text final : public Graphic {
public:
    Text() { color = {0.2f, 0.2f, 0.2f, 1}; }
    std::string text;  // UTF-8, any script
    int font_size = 14;  // canvas units
    TextAlignment alignment = TextAlignment::upper_left;
    // A text wider than its rectangle (a long word of another language) is drawn smaller
    // instead of spilling over; off for texts meant to reach past their box.
    bool shrink_to_fit = true;

    static void describe(Schema<Text>& s);
};

}  // namespace qx
