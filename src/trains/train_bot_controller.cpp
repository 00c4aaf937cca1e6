/*
 * Turns a held pointer into a walking destination, and a stop back near home into the change to
 * the train. on_enable records home, and update sends the agent to the point touched_ground finds.
 * Once the agent is within its stopping distance, the distance from home decides whether the
 * transform button works. The outside flag lets the return happen once per trip: a stop beyond
 * switchableDistance sets it and the next stop within that distance clears it. The change itself
 * is left to trainBotRelease.
 */
#include "trains/train_bot_controller.hpp"

#include <cstdio>

#include "foundation/literals.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/input/input.hpp"
#include "platform/math.hpp"
#include "platform/physics/components.hpp"
#include "platform/ui/ui_system.hpp"
#include "trains/train_bot_release.hpp"

namespace qx {

// Taken afresh on each enable, so home moves with the place of each release.
void TrainBotController::on_enable() { transformPosition = transform().position(); }

std::optional<glm::vec3> TrainBotController::touched_ground() const {
    Input& input = engine().system<Input>();
    // Tests for held, not for newly pressed, so the destination follows the pointer for as long as
    // it stays down.
    if (!input.pointer_held()) return std::nullopt;
    const glm::vec2 at = input.pointer_position();
    // A finger on a button or the speed control works that control, and does not send the
    // robot to the ground behind it.
    if (engine().system<UiSystem>().raycast(at)) return std::nullopt;
    const Camera* camera = Camera::main(engine());
    if (!camera) return std::nullopt;
    const Ray ray = camera->screen_point_to_ray(at);
    const std::optional<RaycastHit> hit = engine().system<PhysicsSystem>().raycast(ray.origin, ray.direction, 1000);
    if (!hit) return std::nullopt;
    return hit->point;
}

void TrainBotController::update() {
    NavMeshAgent& agent = *mPathAgent;
    Transform& t = transform();
    Transform& marker = targetProjection->transform();
    // The marker covers at most targetSpeed per frame, whatever the frame time. It reads the
    // destination before this frame's touch is applied, so it reacts to a new one a frame later.
    marker.set_position(move_towards(marker.position(), agent.destination() + glm::vec3(0, 5, 0), targetSpeed));
    const float d = glm::distance(transformPosition, t.position());

    if (std::optional<glm::vec3> p = touched_ground()) {
        char line[96];
        std::snprintf(line, sizeof line, "(%.2f, %.2f, %.2f)", p->x, p->y, p->z);
        engine().log().info(line);
        agent.set_destination(*p);
    }

    if (agent.remaining_distance() <= agent.stopping_distance) {
        if (selectedTarget) {
            relPos = selectedTarget->transform().position() - t.position();
            // Without the height difference the robot turns about the vertical only and does not
            // tilt towards a higher or lower target.
            relPos.y = 0;
            newRot = look_rotation(relPos);
            t.set_rotation(rotate_towards(t.rotation(), newRot, engine().time().time()));
        }
        mRunning = false;
        // With the default distance of 6, a stop at 7 disables the button and sets outside, and a
        // later stop at 5 starts the return. A stop at 5 with outside still false changes nothing,
        // nor does one at exactly 6.
        if (d > switchableDistance) {
            transformButton->interactable = false;
            outside = true;
        } else if (d < switchableDistance && outside) {
            // Home again: back into the train, which then answers the speed control.
            outside = false;
            agent.set_destination(transformPosition);
            transformButton->interactable = true;
            TrainBotRelease& release = *trainBotRelease;
            release.StartTimedCapture();
            // This and the next line undo what ReleaseTheTrainBot did to the slider and cutGUI.
            // The driver itself is enabled later, after the wait in TimedCapture.
            release.slider->interactable = true;
            release.driver->cutGUI = false;
            trainBotAimGun->cancel_invoke(ops::Shoot);
        }
    } else {
        mRunning = true;
    }
    mStateMachine->set_bool(params::running, mRunning);
}

void TrainBotController::Step() {
    if (auto* source = get_component<AudioSource>(); source && source->clip) source->play_one_shot(source->clip);
}

void TrainBotController::describe(Schema<TrainBotController>& s) {
    s.field("transformPosition", &TrainBotController::transformPosition)
        .field("mRunning", &TrainBotController::mRunning)
        .field("mStateMachine", &TrainBotController::mStateMachine)
        .field("mPathAgent", &TrainBotController::mPathAgent)
        .field("transformButton", &TrainBotController::transformButton)
        .field("switchableDistance", &TrainBotController::switchableDistance)
        .field("targetProjection", &TrainBotController::targetProjection)
        .field("targetSpeed", &TrainBotController::targetSpeed)
        .field("outside", &TrainBotController::outside)
        .field("trainBotRelease", &TrainBotController::trainBotRelease)
        .field("trainBotAimGun", &TrainBotController::trainBotAimGun)
        .field("selectedTarget", &TrainBotController::selectedTarget)
        .field("relPos", &TrainBotController::relPos)
        .field("newRot", &TrainBotController::newRot)
        .operation("Step", &TrainBotController::Step);
}

}  // namespace qx
