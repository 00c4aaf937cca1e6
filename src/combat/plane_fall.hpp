#pragma once
// A shot-down plane's falling wreck: it dives, curling ever faster, until it strikes the
// ground and leaves a crashed wreck, or vanishes once the dive has turned far enough.
#include "platform/reflection.hpp"

namespace qx {

class PlaneFall : public Behaviour {
public:
    Ref<GameObject> PlaneCrash;  // the crashed wreck's template
    float fallAngle = 25;        // degrees turned per frame; the wreck vanishes past 2
    Ref<GameObject> smokeTrail;  // left standing where the wreck strikes

    void update() override;
    void on_collision_enter(const Collision& collision) override;

    static void describe(Schema<PlaneFall>& s);
};

}  // namespace qx
