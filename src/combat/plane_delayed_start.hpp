#pragma once
// Starts an enemy plane's first flight a while after the level starts, and each new life of
// the plane 30 s after it was shot down, with fresh hit points.
#include "platform/reflection.hpp"

namespace qx {

class Plane;
class Health;

class PlaneDelayedStart : public Behaviour {
public:
    Ref<qx::Plane> plane;
    Ref<GameObject> planeObject;  // the plane's hit target, named "Plane3_S3"
    int seconds = 30;             // from the level's start to the first flight
    Ref<Health> planeHealth;

    Routine Delay();
    void Restart();
    Routine RestartPlane();

    void start() override;

    static void describe(Schema<PlaneDelayedStart>& s);
};

}  // namespace qx
