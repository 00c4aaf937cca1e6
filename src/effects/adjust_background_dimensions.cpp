/*
 * Reads the screen's pixel size on each update and sizes the background's rectangle from it, so a
 * turned or resized screen is followed.
 */
#include "effects/adjust_background_dimensions.hpp"

#include "platform/input/input.hpp"
#include "platform/ui/rect_transform.hpp"

namespace qx {

void AdjustBackgroundDimensions::update() {
    const Input& input = engine().system<Input>();
    www = static_cast<float>(input.screen_width());
    hhh = static_cast<float>(input.screen_height());
    hoRatio = www / hhh;
    RectTransform& rect = require(get_component<RectTransform>(), "a RectTransform on " + game_object().path());
    // A 1000 by 2000 portrait screen gives about 1333 / 1000 of the height as width, 2666 by 2000;
    // a 2000 by 1000 landscape one gives 2000 by 1500. A square screen leaves the size as it was.
    if (hoRatio < 1) rect.size_delta = {hhh * 1.333f, hhh};
    else if (hoRatio > 1) rect.size_delta = {www, www * 0.75f};
}

}  // namespace qx
