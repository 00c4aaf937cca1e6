#pragma once
// An orthographic camera whose size a pinch changes (6 to 90); it finds the train's camera
// target at start.
#include "cameras/step_input.hpp"
#include "platform/camera.hpp"

namespace qx {

class LookAtStatic : public Behaviour {
public:
    static constexpr float smallest = 6, largest = 90;

    Ref<Transform> target;
    Ref<Camera> StaticCam;
    float perspectiveZoomSpeed = 0.025f;

    void start() override;
    void update() override;
    void fixed_update() override;
    static void describe(Schema<LookAtStatic>& s);

private:
    StepInput input_;
};

}  // namespace qx
