/*
 * Adds up each rendered frame's pinch and presses in pending_, which take hands over and empties.
 * The stored frame number lets update and several physics steps call collect in one frame without
 * counting its input twice.
 */
#include "cameras/step_input.hpp"

#include "foundation/literals.hpp"

namespace qx {

std::optional<float> pinch_change(const Input& input) {
    if (input.touch_count() != 2) return std::nullopt;
    const Touch& a = input.touches()[0];
    const Touch& b = input.touches()[1];
    // Fingers 300 pixels apart a frame ago and 280 now give 20.
    const float before = glm::length((a.position - a.delta) - (b.position - b.delta));
    return before - glm::length(a.position - b.position);
}

void StepInput::collect(Engine& engine) {
    const std::uint64_t frame = engine.time().frame_count();
    if (frame == frame_) return;
    frame_ = frame;
    const Input& input = engine.system<Input>();
    if (!filter_ || filter_(input)) {
        // Starting from 0 only when a pinch arrives keeps "no pinch" distinct from a pinch that
        // changed nothing.
        if (std::optional<float> change = pinch_change(input)) pending_.pinch = pending_.pinch.value_or(0) + *change;
    }
    if (input.get_button_down(buttons::ZoomIn)) ++pending_.zoom_in;
    if (input.get_button_down(buttons::ZoomOut)) ++pending_.zoom_out;
}

StepInput::Taken StepInput::take(Engine& engine) {
    collect(engine);
    return std::exchange(pending_, {});
}

}  // namespace qx
