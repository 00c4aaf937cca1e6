#pragma once
// Starts an enemy plane's flight after a delay; Restart begins its next life.
#include "platform/reflection.hpp"

namespace qx {

class PlaneDelayedStart : public Behaviour {
public:
    void Restart();

    static void describe(Schema<PlaneDelayedStart>& s);
};

}  // namespace qx
