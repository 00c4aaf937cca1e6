#pragma once
// The ground: the player's locomotive striking it loses the level; bullets that hit it vanish
// with a flash.
#include "platform/reflection.hpp"

namespace qx {

class TerrainCollision : public Behaviour {
public:
    void on_collision_enter(const Collision& collision) override;
    static void describe(Schema<TerrainCollision>&) {}
};

}  // namespace qx
