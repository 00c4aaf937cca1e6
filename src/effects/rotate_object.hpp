#pragma once
#include "platform/reflection.hpp"

namespace qx {

// Turns its object about its own y axis by a fixed angle every rendered frame, so it keeps
// turning while the game is paused.
class RotateObject : public Behaviour {
public:
    float speed = 2;  // degrees per frame

    void update() override;
    static void describe(Schema<RotateObject>& s) { s.field("speed", &RotateObject::speed); }
};

}  // namespace qx
