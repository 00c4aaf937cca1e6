/*
 * Steps a four-arm switch through its routes and offers forced settings that ignore trains.
 * Switcher alone obeys Active, which the trigger callbacks clear and set. The forced methods leave
 * onoff1 as it is, so the next ordinary flip carries on from the old place in the cycle.
 */
#include "trains/animated_switch_3way.hpp"

#include "platform/physics/components.hpp"
#include "trains/animated_switch_2way.hpp"

namespace qx {

// The pairs point at the owner's Ref fields, and the arms are switched in the order of the list.
void show_arms(std::initializer_list<std::pair<Ref<GameObject>*, bool>> arms) {
    for (auto [arm, shown] : arms) (*arm)->set_active(shown);
}

void AnimatedSwitch3way::Switcher() {
    if (!Active) return;
    // onoff1 names the step to take next, not the one shown. Starting from 0, the flips show Arm1
    // with Arm2, Arm3, Arm1 with Arm2, then Arm4, so the first route returns between the two
    // others. When start takes step 0, the first flip after it shows Arm3.
    switch (onoff1) {
        case 0: show_arms({{&Arm1, true}, {&Arm2, true}, {&Arm3, false}, {&Arm4, false}}); onoff1 = 1; break;
        case 1: show_arms({{&Arm1, false}, {&Arm2, false}, {&Arm3, true}, {&Arm4, false}}); onoff1 = 2; break;
        case 2: show_arms({{&Arm1, true}, {&Arm2, true}, {&Arm3, false}, {&Arm4, false}}); onoff1 = 3; break;
        case 3: show_arms({{&Arm1, false}, {&Arm2, false}, {&Arm3, false}, {&Arm4, true}}); onoff1 = 0; break;
        default: break;  // outside the cycle: nothing
    }
}

void AnimatedSwitch3way::RedSwitcher() {
    if (branched) return;
    show_arms({{&Arm1, true}, {&Arm2, true}, {&Arm3, false}, {&Arm4, false}});
}

void AnimatedSwitch3way::RedSwitcherBranched(int armNo) {
    // Arm1 is in none of these lists and keeps its state; any other number changes nothing.
    switch (armNo) {
        case 2: show_arms({{&Arm2, true}, {&Arm3, false}, {&Arm4, false}}); break;
        case 3: show_arms({{&Arm2, false}, {&Arm3, true}, {&Arm4, false}}); break;
        case 4: show_arms({{&Arm2, false}, {&Arm3, false}, {&Arm4, true}}); break;
        default: break;
    }
}

void AnimatedSwitch3way::start() { Switcher(); }

void AnimatedSwitch3way::on_trigger_stay(Collider& other) {
    if (!is_switch_holder_tag(other.tag())) return;
    Active = false;
    // A friendly train holds the switch through Active alone; only an enemy is recorded as
    // occupant.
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
