#pragma once
// The trigger volume at the front of the player's locomotive: an enemy vehicle that runs into
// it loses the level.
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

class Driver;
class DriverDeathTrain;

class CollisionDeathTrain : public Behaviour {
public:
    Ref<Driver> driver;
    Ref<GameObject> AudioDeath;
    Ref<GameObject> CrashParticles;  // template
    std::vector<Ref<DriverDeathTrain>> driverDeathTrains;

    void start() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(Schema<CollisionDeathTrain>& s);

private:
    // Taking a vehicle's body away makes its collider leave and enter again on a body of its
    // own; that is the same crash, not a second one.
    std::vector<Ref<Collider>> crashed_;
};

// The tags of the enemy's vehicles: locomotives, both kinds of wagon and road vehicles.
bool is_enemy_vehicle_tag(std::string_view tag);

}  // namespace qx
