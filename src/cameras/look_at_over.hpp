#pragma once
// An orthographic camera whose size a pinch changes (10 to 125), optionally kept straight above
// its target.
#include "cameras/step_input.hpp"
#include "platform/camera.hpp"

namespace qx {

class LookAtOver : public Behaviour {
public:
    static constexpr float smallest = 10, largest = 125;

    bool OverHead = false;
    Ref<Transform> target;
    Ref<Camera> OrthCam;
    float perspectiveZoomSpeed = 0.025f;

    void update() override;
    void fixed_update() override;
    static void describe(Schema<LookAtOver>& s);

private:
    StepInput input_;
};

}  // namespace qx
