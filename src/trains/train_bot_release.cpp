/*
 * Swaps the train, the transformation model and the robot for one another. ReleaseTheTrainBot
 * locks the controls and starts TimedRelease, which shows the model for 2 seconds, stores home and
 * brings out the robot. StartTimedCapture goes the other way: TimedCapture puts the model where
 * the robot was, and ReturnToNormalPos glides it home meanwhile, until the train reappears. A
 * release has to come first, since the capture relies on the home position and rotation it stored.
 */
#include "trains/train_bot_release.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"

namespace qx {

void run_transformation(Animation& anim, bool backwards) {
    AnimationState* s = anim.state(clips::Take001);
    if (!backwards) {
        // Forwards, only the speed is set; nothing here calls play, unlike the backward case.
        if (s) s->speed = 2;
        return;
    }
    if (s) {
        // A negative speed runs the clip towards its start, so it has to begin at its end: a clip
        // 4 seconds long is set to 4 and at speed -2 takes 2 seconds.
        s->time = s->length();
        s->speed = -2;
    }
    anim.play(clips::Take001);
}

void show_model_at(GameObject& model, const Transform& robot) {
    // Placed before it is activated, so it does not appear at its former place first.
    model.transform().set_position_and_rotation(robot.position(), robot.rotation());
    model.set_active(true);
}

void TrainBotRelease::ReleaseTheTrainBot() {
    // The flag stays set until TimedRelease brings out the robot, so pressing again during the
    // change does not start a second routine.
    if (isTransforming) return;
    isTransforming = true;
    slider->interactable = false;
    button->interactable = false;
    start_routine(TimedRelease());
    driver->cutGUI = true;
}

void TrainBotRelease::StartTimedCapture() { start_routine(TimedCapture()); }

Routine TrainBotRelease::TimedRelease() {
    Train->set_active(false);
    TransformerBot->set_active(true);
    run_transformation(*transformAnim, false);
    co_await seconds(2);

    // The driver stays enabled through the wait above, and home is read only after it.
    driver->set_enabled(false);
    // The train has braked to a stand wherever the button was pressed: home is where it stands.
    transformPosition = Train->transform().position() - rest_offset;
    // With the train at height 3, home lies at 3 - 2.8 = 0.2 and the marker at 5.2.
    // TrainBotController::update uses the same lift of 5.
    targetProjection->transform().set_position(transformPosition + glm::vec3(0, 5, 0));
    targetProjection->set_active(true);
    TransformerBot->set_active(false);
    // The robot steps out where the model stands, facing the way the train did.
    TrainBott->transform().set_position_and_rotation(TransformerBot->transform().position(), TransformerBot->transform().rotation());
    // TrainBotController takes its position as home when enabled, so the robot has to be placed
    // before this.
    TrainBott->set_active(true);
    isTransforming = false;
    // Kept for ReturnToNormalPos, which turns the model back to this heading whichever way the
    // robot faces on its return.
    originalRotationValue = TrainBott->transform().rotation();
    centerMarker->trainBotting = true;
    lookAtOrtho->target = Ref<Transform>(TrainBott->transform());
    homeProjection->set_active(true);
    if (trainHealth) trainHealth->set_active(false);
}

Routine TrainBotRelease::TimedCapture() {
    targetProjection->set_active(false);
    TrainBott->set_active(false);
    show_model_at(*TransformerBot, TrainBott->transform());
    // Runs alongside this routine, moving the model home while the clip plays backwards.
    start_routine(ReturnToNormalPos());
    run_transformation(*transformAnim, true);
    co_await seconds(2);

    TransformerBot->set_active(false);
    Train->set_active(true);
    isTransforming = false;
    // The slider, the button and cutGUI are not restored here: TrainBotController::update does
    // that as it starts the capture.
    driver->set_enabled(true);
    centerMarker->trainBotting = false;
    lookAtOrtho->target = Ref<Transform>(Train->transform());
    homeProjection->set_active(false);
    if (trainHealth) trainHealth->set_active(true);
}

Routine TrainBotRelease::ReturnToNormalPos() {
    Transform& model = TransformerBot->transform();
    // Ends at rest, or once the capture has hidden the model (a train that moved on meanwhile
    // would otherwise keep it gliding for ever).
    while (TransformerBot->active_self() && glm::distance(model.position(), transformPosition) > 0.01f) {
        const float dt = engine().time().delta();
        // The smoothing time is smoothTime times the frame time: 30 / 60 = 0.5 s at 60 frames a
        // second. velocity carries the model's speed from one frame to the next.
        model.set_position(smooth_damp(model.position(), Train->transform().position() - rest_offset, velocity, smoothTime * dt, dt));
        model.set_rotation(slerp(model.rotation(), originalRotationValue, clamp01(engine().time().time() * rotationResetSpeed)));
        co_await next_frame();
    }
}

void TrainBotRelease::describe(Schema<TrainBotRelease>& s) {
    s.field("Train", &TrainBotRelease::Train)
        .field("TransformerBot", &TrainBotRelease::TransformerBot)
        .field("TrainBott", &TrainBotRelease::TrainBott)
        .field("trainHealth", &TrainBotRelease::trainHealth)
        .field("transformAnim", &TrainBotRelease::transformAnim)
        .field("isTransforming", &TrainBotRelease::isTransforming)
        .field("driver", &TrainBotRelease::driver)
        .field("slider", &TrainBotRelease::slider)
        .field("button", &TrainBotRelease::button)
        .field("transformPosition", &TrainBotRelease::transformPosition)
        .field("targetProjection", &TrainBotRelease::targetProjection)
        .field("homeProjection", &TrainBotRelease::homeProjection)
        .field("centerMarker", &TrainBotRelease::centerMarker)
        .field("lookAtOrtho", &TrainBotRelease::lookAtOrtho)
        .field("velocity", &TrainBotRelease::velocity)
        .field("smoothTime", &TrainBotRelease::smoothTime)
        .field("rotationResetSpeed", &TrainBotRelease::rotationResetSpeed)
        .field("originalRotationValue", &TrainBotRelease::originalRotationValue)
        .operation("ReleaseTheTrainBot", &TrainBotRelease::ReleaseTheTrainBot)
        .operation("StartTimedCapture", &TrainBotRelease::StartTimedCapture);
}

}  // namespace qx
