/*
 * Sorts whatever strikes the ground by its tag: a bullet is deactivated, the locomotive is stopped
 * and reports a loss to its Driver, and anything else is ignored.
 */
#include "level/terrain_collision.hpp"

#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "platform/physics/components.hpp"
#include "trains/driver.hpp"

namespace qx {

namespace {

bool is_bullet_tag(std::string_view tag) {
    return tag == tags::bullet || tag == tags::bullet1 || tag == tags::bullet2 || tag == tags::bullet3 || tag == tags::bullet4 ||
           tag == tags::bullet5;
}

}  // namespace

void TerrainCollision::on_collision_enter(const Collision& collision) {
    GameObject& other = require(collision.game_object, "the object that struck the ground");
    if (is_bullet_tag(other.tag())) {
        // Deactivated rather than destroyed, so its transform can still be read for the flash
        // below.
        other.set_active(false);
    } else if (other.compare_tag(tags::GoodTrain)) {
        Rigidbody& body = require(collision.rigidbody, "the locomotive's body");
        body.set_velocity(glm::vec3(0));
        body.set_kinematic(true);
        require(other.get_component<Driver>(), "the Driver of the locomotive").FinishUp("Lose");
    } else {
        return;
    }
    // Bullets and the locomotive both get here; without a pool only the flash is skipped.
    if (ObjectPooler* pool = ObjectPooler::instance()) {
        pool->GetObject(pools::impactFlash, other.transform().position(), other.transform().rotation());
    }
}

}  // namespace qx
