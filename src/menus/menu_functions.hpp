#pragma once
// The minimal menu: one level and the way out.
#include "platform/reflection.hpp"

namespace qx {

class MenuFunctions : public Behaviour {
public:
    void Play();  // level "Scene1" behind the loading screen
    void Exit();

    static void describe(Schema<MenuFunctions>& s);
};

}  // namespace qx
