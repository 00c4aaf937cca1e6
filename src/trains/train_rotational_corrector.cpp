/*
 * Rewrites the roll in each physics step and keeps the other two angles, so whatever tilted the
 * body in between is undone.
 */
#include "trains/train_rotational_corrector.hpp"

namespace qx {

void TrainRotationalCorrector::fixed_update() {
    glm::vec3 e = transform().euler_angles();
    float roll = 0;
    // A side needs AntiGravMode on and normalMode off; otherwise roll stays 0. If both sides are
    // set, xMode wins with -90.
    if (AntiGravMode && !normalMode) {
        if (xMode) roll = -90;
        else if (zMode) roll = 90;
        else return;  // a wall runner with no side chosen keeps its roll
    }
    transform().set_euler_angles({e.x, e.y, roll});
}

void TrainRotationalCorrector::describe(Schema<TrainRotationalCorrector>& s) {
    s.field("AntiGravMode", &TrainRotationalCorrector::AntiGravMode)
        .field("xMode", &TrainRotationalCorrector::xMode)
        .field("normalMode", &TrainRotationalCorrector::normalMode)
        .field("zMode", &TrainRotationalCorrector::zMode);
}

}  // namespace qx
