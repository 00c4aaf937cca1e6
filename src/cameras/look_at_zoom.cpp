/*
 * Keeps a camera turning towards its target and lets a pinch change its field of view. Pinches are
 * collected per frame and applied in the physics step, while the turn is made in the late update,
 * when the target has had its frame update.
 */
#include "cameras/look_at_zoom.hpp"

#include <algorithm>

#include "platform/math.hpp"

namespace qx {

namespace {
// Both fingers strictly inside the middle eight tenths of the screen's width.
bool away_from_the_sides(const Input& input) {
    // On a screen 1000 pixels wide, x must lie between 100 and 900. One touch outside fails the
    // whole test; with no touches it holds.
    const float w = static_cast<float>(input.screen_width());
    return std::all_of(input.touches().begin(), input.touches().end(),
                       [w](const Touch& t) { return t.position.x > 0.1f * w && t.position.x < 0.9f * w; });
}
}  // namespace

LookAtZoom::LookAtZoom() : input_(away_from_the_sides) {}

void LookAtZoom::update() { input_.collect(engine()); }

void LookAtZoom::late_update() {
    Transform& t = transform();
    relPos = target->position() - t.position();
    newRot = look_rotation(relPos);
    t.set_rotation(rotate_towards(t.rotation(), newRot, engine().time().time() * speed));
}

void LookAtZoom::fixed_update() {
    const StepInput::Taken in = input_.take(engine());
    if (!in.pinch) return;
    // A positive pinch widens the view, which makes things look smaller. The minimum must not
    // exceed the maximum, or std::clamp has undefined behaviour; both are described fields, so
    // they can be set from outside.
    PersCam->field_of_view = std::clamp(PersCam->field_of_view + *in.pinch * perspectiveZoomSpeed, minFieldOfView, maxFieldOfView);
}

void LookAtZoom::describe(Schema<LookAtZoom>& s) {
    s.field("speed", &LookAtZoom::speed)
        .field("target", &LookAtZoom::target)
        .field("PersCam", &LookAtZoom::PersCam)
        .field("perspectiveZoomSpeed", &LookAtZoom::perspectiveZoomSpeed)
        .field("maxFieldOfView", &LookAtZoom::maxFieldOfView)
        .field("minFieldOfView", &LookAtZoom::minFieldOfView)
        .field("newRot", &LookAtZoom::newRot)
        .field("relPos", &LookAtZoom::relPos);
}

}  // namespace qx
