#pragma once
// A three-way track switch: four arms make three routes (Arm1 with Arm2, Arm3, Arm4).
#include "platform/reflection.hpp"

namespace qx {

class AnimatedSwitch3way : public Behaviour {
public:
    int onoff1 = 0;  // place in the flip cycle, 0 to 3
    bool Active = false;
    Ref<GameObject> Arm1;
    Ref<GameObject> Arm2;
    Ref<GameObject> Arm3;
    Ref<GameObject> Arm4;
    bool branched = false;  // entered from its branches: the plain forced flip leaves it alone
    bool isOccupiedByEnemy = false;
    Ref<Transform> occupyingEnemy;

    void Switcher();
    // Forced return to the route of Arm1 and Arm2.
    void RedSwitcher();
    // Forced route of branch armNo (2, 3 or 4).
    void RedSwitcherBranched(int armNo);

    void start() override;
    void on_trigger_stay(Collider& other) override;
    void on_trigger_exit(Collider& other) override;

    static void describe(Schema<AnimatedSwitch3way>& s);

private:
    void show_route(int route);
};

}  // namespace qx
