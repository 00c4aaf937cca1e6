#include "trains/deactivate_rotational_corrector.hpp"

#include "platform/physics/components.hpp"
#include "trains/driver_death_train.hpp"
#include "trains/train_rotational_corrector.hpp"

namespace qx {

namespace {
// The enemy train on the collider's object runs at this speed in its direction of travel.
void set_pace(Collider& other, float pace) {
    auto* train = other.get_component<DriverDeathTrain>();
    Rigidbody* body = other.attached_rigidbody();
    if (!train || !body || !body->use_gravity) return;
    if (train->trainspeed < 0) train->trainspeed = -pace;
    else if (train->trainspeed > 0) train->trainspeed = pace;
}
}  // namespace

void DeactivateRotationalCorrector::on_trigger_enter(Collider& other) {
    if (auto* c = other.get_component<TrainRotationalCorrector>()) c->set_enabled(false);
    set_pace(other, 24);
}

void DeactivateRotationalCorrector::on_trigger_exit(Collider& other) {
    if (auto* c = other.get_component<TrainRotationalCorrector>()) c->set_enabled(true);
    set_pace(other, 8);
}

}  // namespace qx
