#pragma once
// Keeps a train body's roll: upright, or on its side through wall-running stretches.
#include <glm/gtc/quaternion.hpp>

#include "platform/reflection.hpp"

namespace qx {

class TrainRotationalCorrector : public Behaviour {
public:
    bool AntiGravMode = false;
    bool xMode = false;
    bool normalMode = false;
    bool zMode = false;

    void fixed_update() override;
    static void describe(Schema<TrainRotationalCorrector>& s);

private:
    // The last rotation corrected and its answer.
    glm::quat corrected_from_{1, 0, 0, 0}, corrected_to_{1, 0, 0, 0};
    float corrected_roll_ = 0;
    bool corrected_ = false;
};

}  // namespace qx
