/*
 * Adds rotationSpeed times the frame time to the yaw each frame, so the turning rate doesn't
 * depend on the frame rate.
 */
#include "cameras/simple_camera_rotator.hpp"

#include "platform/engine.hpp"

namespace qx {

void SimpleCameraRotator::update() { transform().rotate({0, rotationSpeed * engine().time().delta(), 0}); }

void SimpleCameraRotator::describe(Schema<SimpleCameraRotator>& s) { s.field("rotationSpeed", &SimpleCameraRotator::rotationSpeed); }

}  // namespace qx
