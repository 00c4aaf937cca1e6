#pragma once
// Turns its object steadily about its own up axis: a slow turntable.
#include "platform/reflection.hpp"

namespace qx {

class SimpleCameraRotator : public Behaviour {
public:
    float rotationSpeed = -15;  // degrees per second

    void update() override;
    static void describe(Schema<SimpleCameraRotator>& s);
};

}  // namespace qx
