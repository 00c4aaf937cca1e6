/*
 * Chases the target at a height that follows from the distance. Frame updates collect pinches and
 * zoom presses, and the physics step takes them, since the two run at different rates. Distance is
 * the one value that both the opening drift and the zoom change.
 */
#include "cameras/car_smooth_follow.hpp"

#include <algorithm>

namespace qx {

void CarSmoothFollow::start() {
    SmoothFollow::start();
    // Set after the base start, so these values win over whatever was there before.
    rotationSnapTime = 4;
    distanceSnapTime = 0.1f;
}

void CarSmoothFollow::update() { input_.collect(engine()); }

void CarSmoothFollow::fixed_update() {
    if (!StartFocal) {
        distance += StartFocalSpeed;
        if (distance > StartFocalDistance) StartFocal = true;
    }
    const StepInput::Taken in = input_.take(engine());
    if (!target) return;
    // Grows with the square of the distance: 39 gives 25.35, while 120 gives 240.
    height = distance * distance / 60;
    follow(false);
    // Applied after the follow, so a zoom shows from the next step on.
    if (in.pinch) distance = std::clamp(distance + *in.pinch * perspectiveZoomSpeed, closest, farthest);
    for (int i = 0; i < in.zoom_in; ++i) distance = std::clamp(distance - 1, closest, farthest);
    for (int i = 0; i < in.zoom_out; ++i) distance = std::clamp(distance + 1, closest, farthest);
}

void CarSmoothFollow::describe(Schema<CarSmoothFollow>& s) {
    describe_shared(s);
    s.field("StartFocalDistance", &CarSmoothFollow::StartFocalDistance)
        .field("StartFocalSpeed", &CarSmoothFollow::StartFocalSpeed)
        .field("StartFocal", &CarSmoothFollow::StartFocal)
        .field("perspectiveZoomSpeed", &CarSmoothFollow::perspectiveZoomSpeed);
}

}  // namespace qx
