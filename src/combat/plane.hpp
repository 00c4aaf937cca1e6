#pragma once
// An enemy plane. Its flight and bombing come later; this is what other behaviours use.
#include "platform/reflection.hpp"

namespace qx {

class Plane : public Behaviour {
public:
    bool canDropBombs = false;  // when set, the plane drops no more bombs

    void StopBombing();

    static void describe(Schema<Plane>& s);
};

}  // namespace qx
