/*
 * Collects pinches per frame and applies them to the orthographic size in the physics step, where
 * the camera is also moved over its target if asked.
 */
#include "cameras/look_at_over.hpp"

#include <algorithm>

namespace qx {

void LookAtOver::update() { input_.collect(engine()); }

void LookAtOver::fixed_update() {
    // At the default speed a pinch of 40 adds 1 to the size.
    if (const StepInput::Taken in = input_.take(engine()); in.pinch)
        OrthCam->orthographic_size = std::clamp(OrthCam->orthographic_size + *in.pinch * perspectiveZoomSpeed, smallest, largest);
    if (OverHead) {
        Transform& t = transform();
        const glm::vec3 above = target->position();
        // The camera keeps its own height. The target is read only in this mode, so it may be
        // unset otherwise.
        t.set_position({above.x, t.position().y, above.z});
    }
}

void LookAtOver::describe(Schema<LookAtOver>& s) {
    s.field("OverHead", &LookAtOver::OverHead)
        .field("target", &LookAtOver::target)
        .field("OrthCam", &LookAtOver::OrthCam)
        .field("perspectiveZoomSpeed", &LookAtOver::perspectiveZoomSpeed);
}

}  // namespace qx
