/*
 * Runs the change between train and robot as a loop of two routines. start sets it going,
 * TimedRelease ends by starting TimedCapture, and that ends by calling ReleaseTheTrainBot again.
 * isTransforming is set from the release until the robot is shown and turns away a second release
 * in that time.
 */
#include "trains/train_bot_demo.hpp"

#include "trains/train_bot_release.hpp"

namespace qx {

void TrainBotDemo::start() { ReleaseTheTrainBot(); }

void TrainBotDemo::ReleaseTheTrainBot() {
    if (isTransforming) return;
    isTransforming = true;
    start_routine(TimedRelease());
}

Routine TrainBotDemo::TimedRelease() {
    Train->set_active(false);
    TransformerBot->set_active(true);
    run_transformation(*transformAnim, false);
    co_await seconds(2);
    TransformerBot->set_active(false);
    TrainBott->set_active(true);
    isTransforming = false;
    for (int i = 0; i < 3; ++i) co_await seconds(2);
    start_routine(TimedCapture());
}

Routine TrainBotDemo::TimedCapture() {
    TrainBott->set_active(false);
    // The model takes over the hidden robot's position and rotation, so the change back begins
    // where the robot stood.
    show_model_at(*TransformerBot, TrainBott->transform());
    run_transformation(*transformAnim, true);
    for (int i = 0; i < 3; ++i) co_await seconds(2);
    TransformerBot->set_active(false);
    Train->set_active(true);
    isTransforming = false;
    co_await seconds(2);
    // Goes through only while isTransforming is false; otherwise it would return at once and the
    // loop would end here.
    ReleaseTheTrainBot();
}

void TrainBotDemo::describe(Schema<TrainBotDemo>& s) {
    s.field("Train", &TrainBotDemo::Train)
        .field("TransformerBot", &TrainBotDemo::TransformerBot)
        .field("TrainBott", &TrainBotDemo::TrainBott)
        .field("transformAnim", &TrainBotDemo::transformAnim)
        .field("isTransforming", &TrainBotDemo::isTransforming)
        .operation("ReleaseTheTrainBot", &TrainBotDemo::ReleaseTheTrainBot);
}

}  // namespace qx
