#pragma once
// A button that opens the workshop.
#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"

namespace qx {

class WinIncreaseWealth : public Behaviour {
public:
    // Scene data; nothing uses them.
    Ref<Text> wealthText;
    int currentWealth = 0;
    int winBonus = 0;
    int newWealthLevel = 0;
    float scrollSpeed = 0;
    int counter2 = 0;
    const AudioClip* audioClip = nullptr;
    Ref<AudioSource> audioSource;
    Ref<GameObject> WorkshopButtons;

    void OpenWorkshop();

    static void describe(Schema<WinIncreaseWealth>& s);
};

}  // namespace qx
