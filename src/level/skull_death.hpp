#pragma once
// A skull guard: a trigger volume on a track leading into a switch. A train that reaches it
// has the switch set for it, or, when another train holds the switch, the player's train waits
// 2 s and an enemy train turns back.
#include "platform/reflection.hpp"

namespace qx {

class AnimatedSwitch2way;
class AnimatedSwitch3way;

class SkullDeath : public Behaviour {
public:
    Ref<GameObject> ParentSwitch;
    bool threewayswitch = false;           // a three-way switch used in its plain form
    bool threewayswitch_branched = false;  // a three-way switch used branch by branch
    int arm = 0;                           // the branch (2, 3 or 4) a branched guard opens
    Ref<AnimatedSwitch3way> Turn3;
    Ref<AnimatedSwitch2way> Turn;

    void start() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(Schema<SkullDeath>& s);

private:
    void player_train();
    void enemy_vehicle(GameObject& vehicle);
    // An enemy train meets a switch that another enemy train holds.
    void held_switch(GameObject& vehicle, const Ref<Transform>& occupyingEnemy);
};

}  // namespace qx
