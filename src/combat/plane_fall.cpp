/*
 * Moves the falling wreck forward while turning it a little more each frame, and replaces it with
 * a crashed wreck when it meets the terrain.
 */
#include "combat/plane_fall.hpp"

#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/physics/components.hpp"

namespace qx {

void PlaneFall::update() {
    // The step is per frame, not per second: counted from 0, the angle passes 2 after about 200
    // frames.
    fallAngle += 0.01f;
    transform().translate({0, 0, 25 * engine().time().delta()});
    transform().rotate({fallAngle, 0, 0});
    if (fallAngle > 2) game_object().set_active(false);
}

void PlaneFall::on_collision_enter(const Collision& collision) {
    if (!collision.game_object || collision.game_object->name != names::Terrain) return;
    game_object().set_active(false);
    const glm::vec3 p = transform().position();
    if (ObjectPooler* pooler = ObjectPooler::instance()) pooler->GetObject(pools::impactFlash, p, transform().rotation());
    const float heading = transform().euler_angles().y;
    // Only the heading is kept, so the crashed wreck lies level whatever the dive's pitch and
    // roll.
    engine().instantiate(*PlaneCrash, p, from_euler({0, heading, 0}));
    // Once detached, the smoke is not hidden along with the wreck that was just switched off.
    if (GameObject* smoke = smokeTrail.get()) smoke->transform().set_parent(nullptr);
}

void PlaneFall::describe(Schema<PlaneFall>& s) {
    s.field("PlaneCrash", &PlaneFall::PlaneCrash).field("fallAngle", &PlaneFall::fallAngle).field("smokeTrail", &PlaneFall::smokeTrail);
}

}  // namespace qx
