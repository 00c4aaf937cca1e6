#pragma once
// A chase camera whose height and distance can be lowered gradually (LoweringX, LoweringY) or set
// by two timed sequences for scene events; never lower than 4 nor nearer than 8.
#include "cameras/smooth_follow.hpp"

namespace qx {

class CarSmoothFollowStatic : public SmoothFollow {
public:
    bool LoweringX = false;
    bool LoweringY = false;

    CarSmoothFollowStatic() {
        rotationSnapTime = 0.3f;
        distanceSnapTime = 0;
    }

    Routine AdjustHeightA();
    Routine AdjustHeightB();

    void fixed_update() override;
    static void describe(Schema<CarSmoothFollowStatic>& s);
};

}  // namespace qx
