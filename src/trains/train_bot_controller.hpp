#pragma once
// The walking train robot: it walks over the navigation mesh to the point of the ground the
// player touches, faces an optional target when it stands, keeps the transform button usable
// only within its home area, and turns back into the train when it comes home.
#include "combat/aim_gun.hpp"
#include "platform/animation/animator.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/ui/selectable.hpp"

namespace qx {

class TrainBotRelease;

class TrainBotController : public Behaviour {
public:
    glm::vec3 transformPosition{0};
    bool mRunning = false;
    Ref<Animator> mStateMachine;
    Ref<NavMeshAgent> mPathAgent;
    Ref<Button> transformButton;
    float switchableDistance = 6;
    Ref<GameObject> targetProjection;
    float targetSpeed = 0.5f;
    bool outside = false;
    Ref<TrainBotRelease> trainBotRelease;
    Ref<AimGun> trainBotAimGun;
    Ref<GameObject> selectedTarget;
    glm::vec3 relPos{0};
    glm::quat newRot{1, 0, 0, 0};

    // Called by the walk clip at each footfall: a soft step on the robot's sound source, if any.
    void Step();

    void on_enable() override;
    void update() override;
    static void describe(Schema<TrainBotController>& s);

private:
    // The point of the scene under the first pointer, unless the user interface has it.
    std::optional<glm::vec3> touched_ground() const;
};

}  // namespace qx
