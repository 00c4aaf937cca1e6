#pragma once
// A back button to the level-select menu.
#include "platform/reflection.hpp"

namespace qx {

class ReturnToMenu : public Behaviour {
public:
    void ReturnToMenuScript();

    static void describe(Schema<ReturnToMenu>& s);
};

}  // namespace qx
