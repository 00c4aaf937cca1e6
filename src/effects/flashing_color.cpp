/*
 * Blends two colours by the clock and writes the result to the renderer that start fetched.
 */
#include "effects/flashing_color.hpp"

namespace qx {

void FlashingColor::start() { rend = get_component<MeshRenderer>(); }

void FlashingColor::update() {
    const float p = ping_pong(engine().time().time(), duration);
    // With a duration of 2, at 3 s p is 1 and the blend is half way. A duration of 0 holds
    // colorStart instead of dividing by zero.
    rend->material().set_color(lerp(colorStart, colorEnd, duration > 0 ? p / duration : 0));
}

void FlashingColor::describe(Schema<FlashingColor>& s) {
    s.field("colorStart", &FlashingColor::colorStart)
        .field("colorEnd", &FlashingColor::colorEnd)
        .field("duration", &FlashingColor::duration)
        .field("rend", &FlashingColor::rend);
}

}  // namespace qx
