#pragma once
// Places new pickups at the level's spawn points.
#include "platform/reflection.hpp"

namespace qx {

class instantiation1 : public Behaviour {
public:
    void spawnerSingle();

    static void describe(Schema<instantiation1>& s);
};

}  // namespace qx
