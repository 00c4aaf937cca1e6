#pragma once
// The upgrade shop's screen: the coin balance, the three upgrade levels and the button group.
#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"

namespace qx {

class Workshop : public Behaviour {
public:
    Ref<Transform> buttonHolder;
    float smoothTime = 4;
    glm::vec3 velocity{0};
    int wealth = 0;
    Ref<Text> MoneyNumber;
    Ref<Text> ArmourStrengthText;
    int ArmourStrength = 0;
    Ref<Text> GunPowerText;
    int GunPower = 0;
    Ref<Text> ForceFieldText;
    int ForceField = 0;

    void StartLerpButtons();
    Routine LerpButtons();
    void Quit();  // back to the menu
    // Shows the three upgrade levels as stored; the coins are left to the offers' count-down.
    void UpdateNumbers();

    void start() override;
    static void describe(Schema<Workshop>& s);
};

}  // namespace qx
