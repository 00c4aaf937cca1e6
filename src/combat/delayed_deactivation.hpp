#pragma once
// Switches its own object off a set time after it starts: short-lived effects and markers.
#include "platform/reflection.hpp"

namespace qx {

class DelayedDeactivation : public Behaviour {
public:
    float secondsDelay = 0;  // game time

    Routine delayed();

    void start() override;

    static void describe(Schema<DelayedDeactivation>& s);
};

}  // namespace qx
