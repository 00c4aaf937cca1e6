#pragma once
// A trigger volume where things leave the playfield (below the table's edges): whatever has a
// physics body and falls in is destroyed. The player's locomotive is the one exception: it
// carries the loss sequence, so it loses the level and is emptied instead.
#include "platform/reflection.hpp"

namespace qx {

class FalloutDeath : public Behaviour {
public:
    void on_trigger_enter(Collider& other) override;
    static void describe(Schema<FalloutDeath>&) {}
};

}  // namespace qx
