/*
 * Fires on a press, then casts a ray through the pointer and turns the shooter toward the point it
 * hits.
 */
#include "combat/shooter_controller.hpp"

#include <limits>

#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/math.hpp"
#include "platform/physics/components.hpp"

namespace qx {

void ShooterController::update() {
    Engine& e = engine();
    Input& input = e.system<Input>();
    Transform& t = transform();
    // The shot comes before this frame's turn, so it leaves along the heading of the frame before.
    if (input.pointer_down()) e.instantiate(*projectile, t.position(), t.rotation());
    const Camera& camera = require(Camera::main(e), "main camera (an enabled camera tagged MainCamera)");
    const Ray ray = camera.screen_point_to_ray(input.pointer_position());
    // A ray that hits nothing leaves the last point in place, and the shooter keeps turning toward
    // it.
    if (auto hit = e.system<PhysicsSystem>().raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity()))
        mouseWorldPosition = hit->point;
    // The clamp stops long frames from overshooting: 15 * 0.02 covers 0.3 of the way, while 0.1 s
    // gives 1.5, cut to 1.
    t.set_rotation(nlerp(t.rotation(), look_rotation(mouseWorldPosition - t.position()), clamp01(rotationSpeed * e.time().delta())));
}

void ShooterController::describe(Schema<ShooterController>& s) {
    s.field("projectile", &ShooterController::projectile)
        .field("rotationSpeed", &ShooterController::rotationSpeed)
        .field("mouseWorldPosition", &ShooterController::mouseWorldPosition);
}

}  // namespace qx
