#include "level/fallout_death.hpp"

#include "foundation/literals.hpp"
#include "platform/physics/components.hpp"
#include "trains/driver.hpp"

namespace qx {

namespace {

// Destroying the locomotive would end its loss sequence with it and leave the level without an
// end, so it goes the way a locomotive shot to pieces does: the Driver is switched off, the
// level is lost, and its body, colliders, model and sound go while the object stays.
void lose_locomotive(Driver& driver, Rigidbody& body) {
    GameObject& loco = driver.game_object();
    driver.set_enabled(false);
    if (!driver.FinishUpBool) driver.FinishUp("Lose");
    loco.engine().destroy(body);
    for (Collider* c : loco.get_components<Collider>()) c->set_enabled(false);
    for (Transform* child : loco.transform().children()) child->game_object().set_active(false);
    if (driver.source) driver.source->stop();
}

}  // namespace

void FalloutDeath::on_trigger_enter(Collider& other) {
    Rigidbody* body = other.attached_rigidbody();
    if (!body) return;
    GameObject& go = body->game_object();
    if (Driver* driver = go.compare_tag(tags::GoodTrain) ? go.get_component<Driver>() : nullptr) {
        lose_locomotive(*driver, *body);
        return;
    }
    engine().destroy(go);
}

}  // namespace qx
