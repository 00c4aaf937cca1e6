#pragma once
// A level crossing: road vehicles in its wait zones stop while an enemy train is on it.
#include <vector>

#include "platform/reflection.hpp"
#include "trains/intersection_wait_zone.hpp"

namespace qx {

class IntersectionControl : public Behaviour {
public:
    std::vector<Ref<IntersectionWaitZone>> WaitZones;

    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    static void describe(Schema<IntersectionControl>& s);
};

}  // namespace qx
