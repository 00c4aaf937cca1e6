/*
 * Shows the arm that `onoff1` points at and hides the other three, once from `start` if `Active`
 * is set by then.
 */
#include "trains/animated_switch_4way.hpp"

#include "trains/animated_switch_2way.hpp"

namespace qx {

void AnimatedSwitch4way::Switcher() {
    // Outside 0 to 3 no arm would match and all would be hidden, so nothing is changed. At 3, Arm4
    // is shown and onoff1 wraps to 0.
    if (!Active || onoff1 < 0 || onoff1 > 3) return;
    show_arms(*this, {{Arm1, onoff1 == 0, "Arm1"}, {Arm2, onoff1 == 1, "Arm2"}, {Arm3, onoff1 == 2, "Arm3"}, {Arm4, onoff1 == 3, "Arm4"}});
    onoff1 = (onoff1 + 1) % 4;
}

void AnimatedSwitch4way::start() { Switcher(); }

void AnimatedSwitch4way::describe(Schema<AnimatedSwitch4way>& s) {
    s.field("onoff1", &AnimatedSwitch4way::onoff1)
        .field("Active", &AnimatedSwitch4way::Active)
        .field("Arm1", &AnimatedSwitch4way::Arm1)
        .field("Arm2", &AnimatedSwitch4way::Arm2)
        .field("Arm3", &AnimatedSwitch4way::Arm3)
        .field("Arm4", &AnimatedSwitch4way::Arm4)
        .operation("Switcher", &AnimatedSwitch4way::Switcher);
}

}  // namespace qx
