#pragma once
#include "platform/math.hpp"
#include "platform/reflection.hpp"

namespace qx {

// A tree's crown in a random colour from orange to green.
class TreeColor : public Behaviour {
public:
    Color MainColor{1, 1, 1, 1};

    void start() override;
    static void describe(Schema<TreeColor>& s) { s.field("MainColor", &TreeColor::MainColor); }
};

}  // namespace qx
