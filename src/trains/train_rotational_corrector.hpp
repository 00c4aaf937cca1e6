#pragma once
// Keeps a train body's roll: upright, or on its side through wall-running stretches.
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
};

}  // namespace qx
