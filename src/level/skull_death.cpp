#include "level/skull_death.hpp"

#include "foundation/literals.hpp"
#include "level/collision_death_train.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"
#include "trains/animated_switch_2way.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/driver.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {

namespace {

// An enemy wagon's train is driven by the first child of the wagon's parent.
DriverDeathTrain& train_of_wagon(GameObject& wagon) {
    Transform* root = wagon.transform().parent();
    Transform* loco = root ? root->child(0) : nullptr;
    return require(loco ? loco->game_object().get_component<DriverDeathTrain>() : nullptr,
                   "the DriverDeathTrain on the first child of " + wagon.path() + "'s parent");
}

// Sends back the train of an enemy locomotive or plain enemy wagon; other vehicles go on.
void reverse_train_of(GameObject& vehicle) {
    if (vehicle.compare_tag(tags::DeathTrain)) require(vehicle.get_component<DriverDeathTrain>(), "the DriverDeathTrain of " + vehicle.path()).Reverse();
    else if (vehicle.compare_tag(tags::DeathWagon)) train_of_wagon(vehicle).Reverse();
}

}  // namespace

void SkullDeath::start() {
    Turn = ParentSwitch->get_component<AnimatedSwitch2way>();
    Turn3 = ParentSwitch->get_component<AnimatedSwitch3way>();
}

void SkullDeath::on_trigger_enter(Collider& other) {
    GameObject& go = other.game_object();
    if (go.compare_tag(tags::GoodTrain) || go.compare_tag(tags::Trailer)) player_train();
    else if (is_enemy_vehicle_tag(go.tag())) enemy_vehicle(go);
}

void SkullDeath::player_train() {
    // Looked up again: the switch may have changed since the guard started.
    AnimatedSwitch2way* two = ParentSwitch->get_component<AnimatedSwitch2way>();
    AnimatedSwitch3way* three = ParentSwitch->get_component<AnimatedSwitch3way>();
    auto hold = [this] {
        GameObject& train = require(engine().find_with_tag(tags::GoodTrain), "an object tagged GoodTrain");
        require(train.get_component<Driver>(), "the Driver of " + train.path()).Pause();
    };
    if (threewayswitch || threewayswitch_branched) {
        if (!three) return;
        if (three->isOccupiedByEnemy) hold();
        else if (threewayswitch) three->RedSwitcher();
        else three->RedSwitcherBranched(arm);
        return;
    }
    if (!two) return;
    if (two->isOccupiedByEnemy) hold();
    // A switch under the player's own train stays: flipping it would derail the bodies on it.
    else if (!two->isOccupiedByFriend) two->RedSwitcher();
}

void SkullDeath::enemy_vehicle(GameObject& vehicle) {
    if (threewayswitch || threewayswitch_branched) {
        if (!Turn3) return;
        if (Turn3->isOccupiedByEnemy) held_switch(vehicle, Turn3->occupyingEnemy);
        else if (threewayswitch) Turn3->RedSwitcher();
        else Turn3->RedSwitcherBranched(arm);
        return;
    }
    if (!Turn) return;
    if (Turn->Active) {
        Turn->RedSwitcher();
    } else if (Turn->isOccupiedByEnemy) {
        held_switch(vehicle, Turn->occupyingEnemy);
    } else if (Turn->isOccupiedByFriend) {
        reverse_train_of(vehicle);
    }
}

void SkullDeath::held_switch(GameObject& vehicle, const Ref<Transform>& occupyingEnemy) {
    // The holding train is everything below the holder's parent (the holder itself when it
    // stands at the top of the scene).
    Transform* holder = occupyingEnemy.get();
    if (holder && holder->parent()) holder = holder->parent();
    if (!holder || !vehicle.transform().is_child_of(*holder)) reverse_train_of(vehicle);
}

void SkullDeath::describe(Schema<SkullDeath>& s) {
    s.field("ParentSwitch", &SkullDeath::ParentSwitch)
        .field("threewayswitch", &SkullDeath::threewayswitch)
        .field("threewayswitch_branched", &SkullDeath::threewayswitch_branched)
        .field("arm", &SkullDeath::arm)
        .field("Turn3", &SkullDeath::Turn3)
        .field("Turn", &SkullDeath::Turn);
}

}  // namespace qx
