#pragma once
// A stretch where train bodies may roll freely; enemy trains run fast through it.
#include "platform/reflection.hpp"

namespace qx {

class DeactivateRotationalCorrector : public Behaviour {
public:
    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    static void describe(Schema<DeactivateRotationalCorrector>&) {}
};

}  // namespace qx
