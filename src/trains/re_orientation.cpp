/*
 * Turns an entering body's constant force and its roll corrector to the same mode, handling each
 * component only if present. With no mode flag set, both keep their values.
 */
#include "trains/re_orientation.hpp"

#include "platform/physics/components.hpp"
#include "trains/train_rotational_corrector.hpp"

namespace qx {

void ReOrientation::on_trigger_enter(Collider& other) {
    if (auto* cf = other.get_component<ConstantForce>()) {
        if (normalMode) cf->force = {0, -1000, 0};
        else if (xMode) cf->force = {0, 0, 1000};
        else if (zMode) cf->force = {0, 0, -1000};
    }
    if (auto* c = other.get_component<TrainRotationalCorrector>()) {
        // normalMode wins over xMode, and xMode over zMode.
        if (normalMode || xMode || zMode) {
            c->normalMode = normalMode;
            c->xMode = !normalMode && xMode;
            // The outer condition guarantees a set flag, so neither normalMode nor xMode here
            // means zMode; exactly one flag ends up true.
            c->zMode = !normalMode && !xMode;
        }
    }
}

void ReOrientation::describe(Schema<ReOrientation>& s) {
    s.field("xMode", &ReOrientation::xMode).field("normalMode", &ReOrientation::normalMode).field("zMode", &ReOrientation::zMode);
}

}  // namespace qx
