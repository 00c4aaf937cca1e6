#pragma once
// A buffer stop at the end of a track. Its trigger volume lies just in front of the beam; its
// forward axis points away from the track, into the buffer. A train that runs into it stands
// still without harm: the player's train can then only back out, an enemy train turns back.
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

class Driver;

class BufferStop : public Behaviour {
public:
    void on_trigger_enter(Collider& other) override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    static void describe(Schema<BufferStop>&) {}

private:
    void hold(Collider& other, bool entering);
    Ref<Driver> held_;                 // the player's train while it stands here
    std::vector<Ref<Collider>> inside_;  // its colliders in the volume
};

}  // namespace qx
