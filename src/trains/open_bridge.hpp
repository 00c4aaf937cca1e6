#pragma once
// A lifting bridge that opens while something is in its trigger volume.
#include "platform/animation/animation.hpp"
#include "platform/reflection.hpp"

namespace qx {

class OpenBridge : public Behaviour {
public:
    Ref<Animation> bridgeAnim;

    void on_trigger_enter(Collider& other) override;
    void on_trigger_exit(Collider& other) override;
    static void describe(Schema<OpenBridge>& s);
};

}  // namespace qx
