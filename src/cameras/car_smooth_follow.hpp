#pragma once
// The main chase camera: follows its target, rises as it pulls back, drifts slowly outwards at
// the start of a level, and zooms with a pinch or the "ZoomIn" and "ZoomOut" buttons.
#include "cameras/smooth_follow.hpp"
#include "cameras/step_input.hpp"

namespace qx {

class CarSmoothFollow : public SmoothFollow {
public:
    static constexpr float closest = 8, farthest = 130;

    float StartFocalDistance = 39;
    float StartFocalSpeed = 0.001f;
    bool StartFocal = false;
    float perspectiveZoomSpeed = 0.025f;

    void start() override;
    void update() override;
    void fixed_update() override;
    static void describe(Schema<CarSmoothFollow>& s);

private:
    StepInput input_;
};

}  // namespace qx
