#pragma once
// A wagon's number in the train, for the hazards that take wagons away.
#include "platform/reflection.hpp"

namespace qx {

class TrailerSkullDeath : public Behaviour {
public:
    int AssignedNumber = 0;

    static void describe(Schema<TrailerSkullDeath>& s);
};

}  // namespace qx
