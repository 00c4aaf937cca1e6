#pragma once
// A scroll view: dragging inside it moves its content, which glides on after a flick (inertia)
// and springs back when pulled past its edges (elasticity). Its own rectangle is the view: what
// lies outside it below this object is neither drawn nor touchable.
#include <glm/glm.hpp>

#include "platform/reflection.hpp"
#include "platform/ui/selectable.hpp"

namespace qx {

class ScrollRect final : public PointerHandler {
public:
    Ref<RectTransform> content;
    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float deceleration_rate = 0.135f;  // share of the speed left after one second
    float elasticity = 0.1f;           // seconds to spring back

    glm::vec2 velocity() const { return velocity_; }
    // 0 at the left and bottom end of the content, 1 at the right and top; 0 when it fits.
    glm::vec2 normalized_position() const;
    void set_normalized_position(glm::vec2 p);
    bool is_dragging() const { return dragging_; }

    bool takes_drag() const override { return true; }
    void begin_drag(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;
    void end_drag(const PointerEvent& e) override;
    void ui_update(float real_dt) override;
    void on_disable() override;
    static void describe(Schema<ScrollRect>& s);

private:
    struct Bounds {
        glm::vec2 min{0}, max{0};
    };
    Bounds view_bounds() const;
    Bounds content_bounds() const;  // in this object's units
    // How far the content must move to be back inside, if it were moved by delta.
    glm::vec2 overshoot(glm::vec2 delta) const;
    glm::vec2 mask(glm::vec2 v) const { return {horizontal ? v.x : 0, vertical ? v.y : 0}; }
    void move_content_to(glm::vec2 anchored);

    glm::vec2 velocity_{0};
    glm::vec2 press_local_{0};
    glm::vec2 content_start_{0};
    glm::vec2 last_position_{0};
    bool dragging_ = false;
};

}  // namespace qx
