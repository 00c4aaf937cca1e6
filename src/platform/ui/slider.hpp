#pragma once
// A slider: pressing or dragging along it sets its value between min and max. The value-changed
// event fires only when the value really changes, also when code sets it.
#include "platform/enum_codec.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/selectable.hpp"

namespace qx {

enum class SliderDirection { horizontal, vertical };  // low end left or bottom

template <>
struct EnumNames<SliderDirection> {
    static constexpr std::array<std::pair<SliderDirection, std::string_view>, 2> list{{
        {SliderDirection::horizontal, "horizontal"},
        {SliderDirection::vertical, "vertical"},
    }};
};
class Slider final : public Selectable {
public:
    SliderDirection direction = SliderDirection::horizontal;
    // Stretched from the low end to the value, and placed at the value, when set.
    Ref<RectTransform> fill_rect;
    Ref<RectTransform> handle_rect;
    UiEvent<float> on_value_changed;
    // A press leaves the value where it is and a drag moves it by the finger's travel, as one
    // moves a lever, instead of jumping to the point pressed.
    bool relative_drag = false;

    float value() const { return value_; }
    // Clamps (and rounds for whole numbers); fires on_value_changed when the value changes.
    void set_value(float v);
    void set_value_without_notify(float v);
    float normalized_value() const;
    void set_normalized_value(float t);

    float min_value() const { return min_; }
    float max_value() const { return max_; }
    bool whole_numbers() const { return whole_; }
    // Changing the range or the rounding puts the value back inside, firing when it moves.
    void set_min_value(float v);
    void set_max_value(float v);
    void set_whole_numbers(bool on);

    bool takes_drag() const override { return true; }
    void pointer_down(const PointerEvent& e) override;
    void begin_drag(const PointerEvent& e) override;
    void drag(const PointerEvent& e) override;
    void on_enable() override;
    static void describe(Schema<Slider>& s);

private:
    float clamp_value(float v) const;
    void set(float v, bool notify);
    void follow_pointer(glm::vec2 px);
    // Where px lies along the slide area, 0 at the low end and 1 at the high end.
    bool pointer_share(glm::vec2 px, float& share) const;
    void update_visuals();

    float min_ = 0, max_ = 1, value_ = 0;
    bool whole_ = false;
    float drag_start_share_ = 0, drag_start_value_ = 0;
};

}  // namespace qx
