#pragma once
// A camera carrier that follows its target at a fixed offset, smoothed, after all per-frame
// updates; it does not turn. The train robot hands it between the train and the robot.
#include "platform/reflection.hpp"

namespace qx {

class LookAtOrtho : public Behaviour {
public:
    float X = 100;
    float Y = 100;
    float Z = 100;
    Ref<Transform> target;
    glm::vec3 velocity{0};
    float smoothTime = 0.3f;

    void late_update() override;
    static void describe(Schema<LookAtOrtho>& s);
};

}  // namespace qx
