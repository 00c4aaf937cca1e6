#pragma once
// One upgrade step on sale in the workshop. Buying it spends its price, stores the upgrade
// value and counts the coins down; the bought offer then disappears.
#include <string>

#include "menus/workshop.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"

namespace qx {

class GetItem : public Behaviour {
public:
    int wealth = 0;
    int objectValue = 0;  // the price in coins
    Ref<Text> MoneyNumber;
    std::string preferenceName;  // "Quorlex_Shielding", "Quorlex_GunPower" or "Quorlex_ForceField"
    int preferenceInt = 0;       // the value stored there: a level, not an increase
    Ref<GameObject> YouDontHaveEnoughCoinsObjects;
    Ref<Workshop> workshop;
    const AudioClip* moneyAudioClip = nullptr;
    Ref<AudioSource> audioSource;
    bool isTrainBot = false;  // scene data; the purchase is the same either way
    Ref<GameObject> thumbsUp;
    int counter2 = 0;  // the number shown during the count-down

    void ExchangeForCoins();
    void YouDontHaveEnoughCoins();
    Routine DecreaseWealthLevel(int newWealthLevel);

    void start() override;
    static void describe(Schema<GetItem>& s);

    bool bought() const { return bought_; }
    static constexpr int count_down_step = 250;
    static constexpr float notice_seconds = 2.5f;  // real time

private:
    Routine hide_notice();
    bool bought_ = false;
};

}  // namespace qx
