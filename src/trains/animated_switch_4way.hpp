#pragma once
// A four-way track switch: four arms, one route each, set once when the level starts.
#include "platform/reflection.hpp"

namespace qx {

class AnimatedSwitch4way : public Behaviour {
public:
    int onoff1 = 0;
    bool Active = false;
    Ref<GameObject> Arm1;
    Ref<GameObject> Arm2;
    Ref<GameObject> Arm3;
    Ref<GameObject> Arm4;

    void Switcher();
    void start() override;

    static void describe(Schema<AnimatedSwitch4way>& s);
};

}  // namespace qx
