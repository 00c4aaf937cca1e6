#pragma once
// A camera that turns smoothly to face its target, after all per-frame updates.
#include "platform/reflection.hpp"

namespace qx {

class LookAt : public Behaviour {
public:
    float speed = 0.5f;
    Ref<Transform> target;

    void late_update() override;
    static void describe(Schema<LookAt>& s);
};

}  // namespace qx
