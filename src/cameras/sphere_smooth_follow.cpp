/*
 * Follows in each physics step while a target is set; passing false leaves the distance unsmoothed
 * when there is no parentBody.
 */
#include "cameras/sphere_smooth_follow.hpp"

namespace qx {

void SphereSmoothFollow::fixed_update() {
    if (target) follow(false);
}

}  // namespace qx
