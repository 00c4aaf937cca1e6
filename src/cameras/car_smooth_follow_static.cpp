/*
 * Follows the target in each physics step, then lowers height and distance for the next one.
 * Reaching a limit clears the matching flag, which ends that descent.
 */
#include "cameras/car_smooth_follow_static.hpp"

namespace qx {

void CarSmoothFollowStatic::fixed_update() {
    if (!target) return;
    follow(true);
    if (LoweringX) height -= 0.015f;
    // The limit holds without lowering too. From 16, 0.015 a step gets to 4 in about 800 steps.
    if (height < 4) {
        height = 4;
        LoweringX = false;
    }
    if (LoweringY) distance -= 0.01f;
    if (distance < 8) {
        distance = 8;
        LoweringY = false;
    }
}

// The values jump at once; the wait only keeps the routine running for two seconds, for whoever
// waits on it.
Routine CarSmoothFollowStatic::AdjustHeightA() {
    distance = 16;
    height = 16;
    co_await seconds(2);
}

Routine CarSmoothFollowStatic::AdjustHeightB() {
    distance = 50;
    height = 35;
    co_await seconds(2);
}

void CarSmoothFollowStatic::describe(Schema<CarSmoothFollowStatic>& s) {
    describe_shared(s);
    s.field("LoweringX", &CarSmoothFollowStatic::LoweringX)
        .field("LoweringY", &CarSmoothFollowStatic::LoweringY)
        .operation("AdjustHeightA", &CarSmoothFollowStatic::AdjustHeightA)
        .operation("AdjustHeightB", &CarSmoothFollowStatic::AdjustHeightB);
}

}  // namespace qx
