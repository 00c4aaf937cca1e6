#pragma once
// An enemy bombing plane: it circles the player's train at a height, weaving around it, and
// drops a homing bomb about every second while it is close.
#include "platform/reflection.hpp"

namespace qx {

class Plane : public Behaviour {
public:
    Ref<Transform> Train;  // the marker at the middle of the player's train
    Ref<Transform> Propellor;
    float dSqrToTarget = 0;
    float planeTurnSpeed = 90;  // degrees per second
    float planeSpeed = 0;       // metres per second
    float randomOffset = 100;   // metres: the weave around the aim
    Ref<GameObject> Bomb;       // the template of the "Bomb" pool
    bool bombIsDropped = false;  // a bomb went less than a second ago
    Ref<Transform> dropPoint;
    float height = 25;           // metres above the train that the plane aims at
    bool canDropBombs = false;   // when set, the plane drops no more bombs
    bool isBombing = false;

    Routine DropBomb();
    // Stops the drop under way and the flight, once the plane has bombed.
    void StopBombing();

    void start() override;
    void fixed_update() override;

    static void describe(Schema<Plane>& s);

private:
    RoutineHandle drop_;
};

}  // namespace qx
