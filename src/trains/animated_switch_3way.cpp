/*
 * Steps four arms through a fixed cycle of routes, with forced routes that skip the lock a train
 * puts on the player's flip. `Switcher` obeys `Active`, which the trigger handlers clear while a
 * train is inside and set again on exit. The forced calls go straight to the arms and leave the
 * place in the cycle alone.
 */
#include "trains/animated_switch_3way.hpp"

#include "platform/physics/components.hpp"
#include "trains/animated_switch_2way.hpp"

namespace qx {

void AnimatedSwitch3way::Switcher() {
    if (!Active) return;
    // onoff1 is the next step, not the route on show: starting from 0, the flips give routes 1, 3,
    // 1 and 4, then begin again.
    switch (onoff1) {
        case 0: show_route(1); onoff1 = 1; break;
        case 1: show_route(3); onoff1 = 2; break;
        case 2: show_route(1); onoff1 = 3; break;
        case 3: show_route(4); onoff1 = 0; break;
        default: break;  // outside the cycle: nothing
    }
}

void AnimatedSwitch3way::RedSwitcher() {
    if (branched) return;
    show_route(1);
}

// Any number but 1, 3 or 4 would hide all four arms; the callers here pass only those three.
void AnimatedSwitch3way::show_route(int route) {
    // Route 1 is Arm1 with Arm2; 3 and 4 are those arms alone.
    show_arms(*this, {{Arm1, route == 1, "Arm1"}, {Arm2, route == 1, "Arm2"}, {Arm3, route == 3, "Arm3"}, {Arm4, route == 4, "Arm4"}});
}

// Arm1 keeps its state here. With armNo 3, Arm3 is shown while Arm2 and Arm4 are hidden; a number
// outside 2 to 4 changes nothing.
void AnimatedSwitch3way::RedSwitcherBranched(int armNo) {
    switch (armNo) {
        case 2:
        case 3:
        case 4: show_arms(*this, {{Arm2, armNo == 2, "Arm2"}, {Arm3, armNo == 3, "Arm3"}, {Arm4, armNo == 4, "Arm4"}}); break;
        default: break;
    }
}

void AnimatedSwitch3way::start() { Switcher(); }

void AnimatedSwitch3way::on_trigger_stay(Collider& other) {
    if (!is_switch_holder_tag(other.tag())) return;
    Active = false;
    // A friendly train only locks the switch; the occupied flag is kept for enemy trains.
    if (is_enemy_train_tag(other.tag())) {
        isOccupiedByEnemy = true;
        occupyingEnemy = Ref<Transform>(other.transform());
    }
}

void AnimatedSwitch3way::on_trigger_exit(Collider& other) {
    if (!is_switch_holder_tag(other.tag())) return;
    Active = true;
    if (is_enemy_train_tag(other.tag())) {
        isOccupiedByEnemy = false;
        occupyingEnemy = Ref<Transform>(other.transform());
    }
}

void AnimatedSwitch3way::describe(Schema<AnimatedSwitch3way>& s) {
    s.field("onoff1", &AnimatedSwitch3way::onoff1)
        .field("Active", &AnimatedSwitch3way::Active)
        .field("Arm1", &AnimatedSwitch3way::Arm1)
        .field("Arm2", &AnimatedSwitch3way::Arm2)
        .field("Arm3", &AnimatedSwitch3way::Arm3)
        .field("Arm4", &AnimatedSwitch3way::Arm4)
        .field("branched", &AnimatedSwitch3way::branched)
        .field("isOccupiedByEnemy", &AnimatedSwitch3way::isOccupiedByEnemy)
        .field("occupyingEnemy", &AnimatedSwitch3way::occupyingEnemy)
        .operation("Switcher", &AnimatedSwitch3way::Switcher)
        .operation("RedSwitcher", &AnimatedSwitch3way::RedSwitcher)
        .operation("RedSwitcherBranched", &AnimatedSwitch3way::RedSwitcherBranched);
}

}  // namespace qx
