#include "trains/train_rotational_corrector.hpp"

#include <cstring>

#include "platform/math.hpp"

namespace qx {

void TrainRotationalCorrector::fixed_update() {
    float roll = 0;
    if (AntiGravMode && !normalMode) {
        if (xMode) roll = -90;
        else if (zMode) roll = 90;
        else return;  // a wall runner with no side chosen keeps its roll
    }
    // The body usually comes back from the physics step turned exactly as it was the step
    // before: the answer is then the one already worked out. Compared bit for bit, since the
    // conversion tells -0 from +0.
    const glm::quat q = transform().rotation();
    if (!corrected_ || roll != corrected_roll_ || std::memcmp(&q, &corrected_from_, sizeof q) != 0) {
        const glm::vec3 e = to_euler(q);
        corrected_from_ = q;
        corrected_roll_ = roll;
        corrected_to_ = from_euler({e.x, e.y, roll});
        corrected_ = true;
    }
    transform().set_rotation(corrected_to_);
}

void TrainRotationalCorrector::describe(Schema<TrainRotationalCorrector>& s) {
    s.field("AntiGravMode", &TrainRotationalCorrector::AntiGravMode)
        .field("xMode", &TrainRotationalCorrector::xMode)
        .field("normalMode", &TrainRotationalCorrector::normalMode)
        .field("zMode", &TrainRotationalCorrector::zMode);
}

}  // namespace qx
