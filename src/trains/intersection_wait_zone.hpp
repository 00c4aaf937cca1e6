#pragma once
// A stretch of road before a crossing where vehicles brake to a stand or speed up again.
#include "platform/reflection.hpp"

namespace qx {

class IntersectionWaitZone : public Behaviour {
public:
    bool Decelerate = false;
    bool Accelerate = false;

    void on_trigger_stay(Collider& other) override;
    static void describe(Schema<IntersectionWaitZone>& s);
};

}  // namespace qx
