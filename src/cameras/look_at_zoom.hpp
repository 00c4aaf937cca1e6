#pragma once
// A perspective camera that turns towards its target at a rate that rises as the level runs, and
// whose field of view a pinch in the middle of the screen changes.
#include "cameras/step_input.hpp"
#include "platform/camera.hpp"

namespace qx {

class LookAtZoom : public Behaviour {
public:
    float speed = 2;
    Ref<Transform> target;
    Ref<Camera> PersCam;
    float perspectiveZoomSpeed = 0.005f;
    float maxFieldOfView = 60;
    float minFieldOfView = 20;
    glm::quat newRot{1, 0, 0, 0};
    glm::vec3 relPos{0};

    LookAtZoom();
    void update() override;
    void late_update() override;
    void fixed_update() override;
    static void describe(Schema<LookAtZoom>& s);

private:
    StepInput input_;
};

}  // namespace qx
