/*
 * Turns by speed per update, unscaled by frame time: 2 at 60 frames makes 120 degrees a second.
 */
#include "effects/rotate_object.hpp"

namespace qx {

void RotateObject::update() { transform().rotate({0, speed, 0}); }

}  // namespace qx
