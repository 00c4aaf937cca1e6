#pragma once
// A marker at the middle of the player's train that cameras and planes follow.
#include "platform/reflection.hpp"

namespace qx {

class CenterMarker : public Behaviour {
public:
    bool trainBotting = false;

    static void describe(Schema<CenterMarker>& s);
};

}  // namespace qx
