#pragma once
// The layout of a user-interface element: a rectangle anchored to its parent's rectangle.
// Canvas units have y up and the origin at the element's pivot; screen pixels have y down.
//
// The element's Transform carries the result: its local position is the anchor reference point
// plus the anchored position, so code that moves the Transform moves the element, and a parent
// that changes size (a turned screen) moves its anchored children with it. An element given an
// anchored position (in a scene file or before it wakes) starts there; one without starts where
// its Transform puts it, so a copy placed by instantiate stays where it was placed.
//
// Every object below a canvas is an element: one without a RectTransform is given one.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <glm/glm.hpp>

#include "platform/reflection.hpp"
#include "platform/scene.hpp"
#include "platform/ui/draw_command.hpp"

namespace qx {

class Canvas;

class RectTransform final : public Component {
public:
    glm::vec2 anchor_min{0.5f};
    glm::vec2 anchor_max{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 size_delta{100};

    glm::vec2 anchored_position() const;
    void set_anchored_position(glm::vec2 p);

    // In own units: the parent's size spread between the anchors, plus size_delta.
    glm::vec2 size() const;
    // The lower-left corner in own units (the pivot is the origin).
    glm::vec2 rect_min() const { return -pivot * size(); }

    // The root canvas this element belongs to, or null.
    Canvas* canvas() const;
    // A point of the rectangle (own units) on the screen; false when it cannot be seen.
    bool local_to_screen(glm::vec2 local, glm::vec2& px) const;
    // The bounding box on the screen; empty when the element cannot be seen.
    Rect screen_rect() const;
    // The point of the element's plane under a screen point, in own units.
    bool screen_to_local(glm::vec2 px, glm::vec2& local) const;
    bool contains_screen_point(glm::vec2 px) const;

    // Brings the Transform in line with the anchors and the parent's current size; returns the
    // element's own size.
    glm::vec2 apply_layout();
    // The same, for an element whose parent element has just been laid out at parent_size, so
    // that a tree laid out from the top down does not walk up to its canvas at every element.
    // Returns the element's own size.
    glm::vec2 apply_layout_below(const RectTransform& parent, glm::vec2 parent_size);

    // What a layout places the element from, besides its parent's size and pivot: two equal
    // placements under an unchanged parent give the same place.
    struct Placement {
        std::array<float, 12> values;  // anchors, pivot, size_delta, anchored position, local x and y
        // Bit for bit: a -0 that was 0 counts as a change, which only costs a layout, and a NaN
        // left as it was as none, as laying it out again would only write the same NaN.
        bool operator==(const Placement& o) const { return std::memcmp(values.data(), o.values.data(), sizeof values) == 0; }
    };
    Placement placement() const {
        const glm::vec3 local = transform().local_position();
        return {{anchor_min.x, anchor_min.y, anchor_max.x, anchor_max.y, pivot.x, pivot.y, size_delta.x, size_delta.y,
                 anchored_.x, anchored_.y, local.x, local.y}};
    }

    // The RectTransform of the parent object, if it has one.
    RectTransform* parent_rect() const { return links().parent_rect; }
    // The canvas on this object, if any.
    Canvas* own_canvas() const { return links().canvas; }

    RectTransform();
    ~RectTransform() override;
    void awake() override;
    static void describe(Schema<RectTransform>& s);

    // Raised whenever a RectTransform or a Canvas comes or goes, so cached links are checked.
    static void structure_changed() { ++structure_epoch_; }
    static std::uint64_t structure_epoch() { return structure_epoch_; }

private:
    struct Links {
        std::uint64_t epoch = 0;
        const Transform* parent = nullptr;
        RectTransform* parent_rect = nullptr;
        Canvas* canvas = nullptr;
    };
    const Links& links() const;
    glm::vec2 reference_point() const;  // where the anchored position counts from, parent units
    glm::vec2 reference_in(const RectTransform& parent, glm::vec2 parent_size) const;
    void place(glm::vec2 reference);  // the layout of an element that no canvas sizes
    Canvas* driving_canvas() const;     // the root overlay canvas on this object that sizes it

    mutable Links links_;
    mutable glm::vec2 anchored_{NAN};  // NaN: not given, taken from the Transform when it wakes
    mutable glm::vec2 written_{0};     // the local position this last wrote
    glm::vec2 reference_{0};
    bool laid_out_ = false;
    static inline std::uint64_t structure_epoch_ = 1;
};

// The object's RectTransform, added when it has none.
RectTransform& ensure_rect_transform(GameObject& go);

}  // namespace qx
