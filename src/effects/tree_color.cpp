/*
 * Draws one hue at start, at full saturation and value, and hands it to paint.
 */
#include "effects/tree_color.hpp"

#include "effects/random_color.hpp"
#include "platform/engine.hpp"

namespace qx {

void TreeColor::start() {
    MainColor = hsv_to_rgb(engine().random().range(0.1f, 0.35f), 1, 1);
    paint(*this, MainColor);
}

}  // namespace qx
