/*
 * Looks up its target once at start, then lets pinches change the orthographic size: frame updates
 * collect them and the physics step applies them.
 */
#include "cameras/look_at_static.hpp"

#include <algorithm>

#include "foundation/literals.hpp"

namespace qx {

void LookAtStatic::start() {
    GameObject* found = engine().find(paths::TrainCameraTarget);
    // If the path is not found, the reference is emptied, replacing a target set earlier.
    target = found ? Ref<Transform>(found->transform()) : Ref<Transform>();
}

void LookAtStatic::update() { input_.collect(engine()); }

void LookAtStatic::fixed_update() {
    // At the default speed a pinch of 40 adds 1; from 89.5 the result stops at 90.
    if (const StepInput::Taken in = input_.take(engine()); in.pinch)
        StaticCam->orthographic_size = std::clamp(StaticCam->orthographic_size + *in.pinch * perspectiveZoomSpeed, smallest, largest);
}

void LookAtStatic::describe(Schema<LookAtStatic>& s) {
    s.field("target", &LookAtStatic::target)
        .field("StaticCam", &LookAtStatic::StaticCam)
        .field("perspectiveZoomSpeed", &LookAtStatic::perspectiveZoomSpeed);
}

}  // namespace qx
