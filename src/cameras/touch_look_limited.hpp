#pragma once
// TouchLook that ignores a frame whose sideways turn would be more than 90 degrees: a finger
// that jumps across the screen does not spin the view.
#include "cameras/touch_look.hpp"

namespace qx {

class TouchLookLimited : public TouchLook {
public:
    TouchLookLimited() { limited_ = true; }
};

}  // namespace qx
