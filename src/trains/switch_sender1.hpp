#pragma once
// The switch button: every press flips every two- and three-way switch of the level at once.
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"

namespace qx {

class SwitchSender1 : public Behaviour {
public:
    std::vector<Ref<GameObject>> twowayswitches;
    std::vector<Ref<GameObject>> threewayswitches;
    bool PreStart = true;
    const AudioClip* Click = nullptr;
    Ref<GameObject> ButtonPlay;
    Ref<GameObject> ButtonLeft;
    Ref<GameObject> ButtonRight;
    Ref<GameObject> SliderObject;
    bool SwitchBool = false;  // true while ButtonRight is shown

    void SilentSwitcher();
    void Switcher();

    void start() override;
    static void describe(Schema<SwitchSender1>& s);
};

}  // namespace qx
