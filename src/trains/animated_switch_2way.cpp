/*
 * Shows one of two track arms and swaps them on each flip, with the player's flip locked while a
 * train stands on the switch. The first flip comes from `start` through the same guarded path, so
 * `Active` must be set by then for it to choose an arm. Stay calls clear `Active`; an exit sets it
 * again at once, while the occupied flags drop half a second later. The three-way switch shares
 * the tag tests and `show_arms`.
 */
#include "trains/animated_switch_2way.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"

namespace qx {

bool is_enemy_train_tag(std::string_view tag) {
    return tag == tags::DeathTrain || tag == tags::DeathWagon || tag == tags::DeathWagon_first;
}

bool is_switch_holder_tag(std::string_view tag) {
    return is_enemy_train_tag(tag) || tag == tags::GoodTrain || tag == tags::Trailer;
}

void show_arms(Component& owner, std::initializer_list<ArmSetting> arms) {
    for (const ArmSetting& a : arms) {
        if (a.arm) a.arm->set_active(a.shown);
        else owner.engine().report_error(&owner, "arms", "missing " + std::string(a.name) + ": the other arms are set without it");
    }
}

void AnimatedSwitch2way::RedSwitcher() {
    // The arms are set from the old value before it flips: with onoff1 false, Arm1 is shown, Arm2
    // is hidden and onoff1 becomes true.
    show_arms(*this, {{Arm1, !onoff1, "Arm1"}, {Arm2, onoff1, "Arm2"}});
    onoff1 = !onoff1;
}

void AnimatedSwitch2way::Switcher() {
    if (Active) RedSwitcher();
}

void AnimatedSwitch2way::start() { Switcher(); }

void AnimatedSwitch2way::on_trigger_stay(Collider& other) {
    if (!is_switch_holder_tag(other.tag())) return;
    // Cleared on every stay call, so a wagon still inside locks the switch again after another
    // one's exit has set Active.
    Active = false;
    if (is_enemy_train_tag(other.tag())) isOccupiedByEnemy = true;
    else isOccupiedByFriend = true;
    occupyingEnemy = Ref<Transform>(other.transform());
}

void AnimatedSwitch2way::on_trigger_exit(Collider& other) {
    if (!is_switch_holder_tag(other.tag())) return;
    Active = true;
    if (is_enemy_train_tag(other.tag())) start_routine(ExitDeath());
    else start_routine(ExitGood());
}

Routine AnimatedSwitch2way::ExitDeath() {
    co_await seconds(0.5f);
    isOccupiedByEnemy = false;
    occupyingEnemy = nullptr;
}

Routine AnimatedSwitch2way::ExitGood() {
    co_await seconds(0.5f);
    isOccupiedByFriend = false;
}

void AnimatedSwitch2way::describe(Schema<AnimatedSwitch2way>& s) {
    s.field("onoff1", &AnimatedSwitch2way::onoff1)
        .field("Active", &AnimatedSwitch2way::Active)
        .field("Arm1", &AnimatedSwitch2way::Arm1)
        .field("Arm2", &AnimatedSwitch2way::Arm2)
        .field("isOccupiedByEnemy", &AnimatedSwitch2way::isOccupiedByEnemy)
        .field("isOccupiedByFriend", &AnimatedSwitch2way::isOccupiedByFriend)
        .field("occupyingEnemy", &AnimatedSwitch2way::occupyingEnemy)
        .operation("Switcher", &AnimatedSwitch2way::Switcher)
        .operation("RedSwitcher", &AnimatedSwitch2way::RedSwitcher)
        .operation("ExitDeath", &AnimatedSwitch2way::ExitDeath)
        .operation("ExitGood", &AnimatedSwitch2way::ExitGood);
}

}  // namespace qx
