#pragma once
// Dragging one finger inside the screen less a border of an eighth turns the camera: sideways
// about its up axis, up and down about its right axis.
#include "platform/reflection.hpp"

namespace qx {

class TouchLook : public Behaviour {
public:
    float sensitivityX = 5;  // degrees per pixel per second
    float sensitivityY = 5;
    bool invertX = false;
    bool invertY = false;

    void update() override;
    static void describe(Schema<TouchLook>& s);

protected:
    bool limited_ = false;  // skip a frame whose sideways turn is more than 90 degrees
};

}  // namespace qx
