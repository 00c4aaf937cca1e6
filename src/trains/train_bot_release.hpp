#pragma once
// The train robot's hand-over: the train brakes and turns into the walking robot, and the robot,
// back home, turns into the train again, each way with the transformation model's animation.
#include "cameras/center_marker.hpp"
#include "cameras/look_at_ortho.hpp"
#include "platform/animation/animation.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"
#include "trains/driver.hpp"

namespace qx {

class TrainBotRelease : public Behaviour {
public:
    // The transformation model rests this far below Train.
    static constexpr glm::vec3 rest_offset{0, 2.8f, 0};

    Ref<GameObject> Train;
    Ref<GameObject> TransformerBot;
    Ref<GameObject> TrainBott;
    Ref<GameObject> trainHealth;  // optional: a level without a health display has none
    Ref<Animation> transformAnim;
    bool isTransforming = false;
    Ref<Driver> driver;
    Ref<Slider> slider;
    Ref<Button> button;
    glm::vec3 transformPosition{0};
    Ref<GameObject> targetProjection;
    Ref<GameObject> homeProjection;
    Ref<CenterMarker> centerMarker;
    Ref<LookAtOrtho> lookAtOrtho;
    glm::vec3 velocity{0};
    float smoothTime = 30;
    float rotationResetSpeed = 1;
    glm::quat originalRotationValue{1, 0, 0, 0};

    // The release button's handler.
    void ReleaseTheTrainBot();
    void StartTimedCapture();
    Routine TimedRelease();
    Routine TimedCapture();
    Routine ReturnToNormalPos();

    static void describe(Schema<TrainBotRelease>& s);
};

// The transformation model's clip "Take 001" at double speed: forwards from train to robot as the
// model is shown, or backwards from robot to train from its end.
void run_transformation(Animation& anim, bool backwards);
// Shows the transformation model where the robot stands, as the robot turns back.
void show_model_at(GameObject& model, const Transform& robot);

}  // namespace qx
