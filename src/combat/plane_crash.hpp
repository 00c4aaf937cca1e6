#pragma once
// A crashed plane on the ground, fading out; it is gone 10 s after it lands.
#include "platform/reflection.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {

class PlaneCrash : public Behaviour {
public:
    float fadePerSecond = 2.5f;  // alpha lost per second
    Ref<MeshRenderer> renderer;

    Routine DieTime();

    void start() override;
    void update() override;

    static void describe(Schema<PlaneCrash>& s);
};

}  // namespace qx
