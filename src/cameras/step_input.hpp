#pragma once
// Touch and button input for camera work done in physics steps. Input belongs to a rendered
// frame, and a frame may hold no physics step or several: read in every step, a pinch would
// count twice in some frames and not at all in others, so the zoom would change with the
// frame rate. StepInput hands each frame's pinch and zoom presses to the physics steps once: the
// first step of a frame takes them with whatever frames without a step left.
#include <optional>

#include "platform/engine.hpp"
#include "platform/input/input.hpp"

namespace qx {

// The pinch measure: with exactly two touches, the spread between them a frame ago less the
// spread now, in pixels (positive when the fingers close); none otherwise.
std::optional<float> pinch_change(const Input& input);

class StepInput {
public:
    // Which pinches count; null: all.
    using Filter = bool (*)(const Input& input);
    explicit StepInput(Filter filter = nullptr) : filter_(filter) {}

    // Takes in this frame's input, once a frame; call it from update so that frames without a
    // physics step keep theirs.
    void collect(Engine& engine);
    struct Taken {
        std::optional<float> pinch;  // none: no pinch since the last step
        int zoom_in = 0;
        int zoom_out = 0;
    };
    // In fixed_update: what came since the last physics step.
    Taken take(Engine& engine);

private:
    Filter filter_;
    std::uint64_t frame_ = 0;
    Taken pending_;
};

}  // namespace qx
