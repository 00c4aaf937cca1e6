#pragma once
// Lowers and rebuilds a destroyed tower.
#include "platform/reflection.hpp"

namespace qx {

class TowerResetter : public Behaviour {
public:
    void Reset();

    static void describe(Schema<TowerResetter>& s);
};

}  // namespace qx
