#pragma once
// An endless show of the train robot's transformation with no player in control: train 2 s,
// transformation 2 s, robot 6 s, transformation back 6 s, and round again.
#include "platform/animation/animation.hpp"
#include "platform/reflection.hpp"

namespace qx {

class TrainBotDemo : public Behaviour {
public:
    Ref<GameObject> Train;
    Ref<GameObject> TransformerBot;
    Ref<GameObject> TrainBott;
    Ref<Animation> transformAnim;
    bool isTransforming = false;

    void ReleaseTheTrainBot();
    Routine TimedRelease();
    Routine TimedCapture();

    void start() override;
    static void describe(Schema<TrainBotDemo>& s);
};

}  // namespace qx
