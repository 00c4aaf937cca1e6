#pragma once
// A two-way track switch: one of two arms is shown; a train on the switch holds it.
#include "platform/reflection.hpp"

namespace qx {

class AnimatedSwitch2way : public Behaviour {
public:
    bool onoff1 = false;  // true while Arm1 is shown: the next flip shows Arm2
    bool Active = false;
    Ref<GameObject> Arm1;
    Ref<GameObject> Arm2;
    bool isOccupiedByEnemy = false;
    bool isOccupiedByFriend = false;
    Ref<Transform> occupyingEnemy;

    // The player's flip: refused while a train is on the switch.
    void Switcher();
    // The forced flip, regardless of trains.
    void RedSwitcher();
    Routine ExitDeath();
    Routine ExitGood();

    void start() override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void describe(Schema<AnimatedSwitch2way>& s);
};

// Whether a collider of this tag takes part in holding a switch, and on which side.
bool is_enemy_train_tag(std::string_view tag);
bool is_switch_holder_tag(std::string_view tag);

// Shows or hides each arm in the order given. A missing arm is reported by name and the others
// are still set, so one broken arm does not leave a route half shown.
struct ArmSetting {
    Ref<GameObject>& arm;
    bool shown;
    std::string_view name;
};
void show_arms(Component& owner, std::initializer_list<ArmSetting> arms);

}  // namespace qx
