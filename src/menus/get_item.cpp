#include "menus/get_item.hpp"

#include <cmath>

#include "foundation/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/prefs.hpp"

namespace qx {

namespace {
// What an offer may store: a typo in a scene must not take the coins for nothing.
std::string refusal(const std::string& key, int value) {
    if (key == keys::Quorlex_GunPower) {
        return value >= 0 && value <= 4 ? "" : "gun power " + std::to_string(value) + " is not a level (0 to 4)";
    }
    if (key == keys::Quorlex_Shielding || key == keys::Quorlex_ForceField) return "";
    return "\"" + key + "\" is not an upgrade key (Quorlex_Shielding, Quorlex_GunPower or Quorlex_ForceField)";
}
}  // namespace

void GetItem::start() {
    wealth = engine().prefs().get_int(keys::QuorlexWealthStatus);
    MoneyNumber->text = std::to_string(wealth);
    counter2 = wealth;
}

void GetItem::ExchangeForCoins() {
    if (bought_) return;  // its count-down is running: a second tap must not pay again
    if (const std::string why = refusal(preferenceName, preferenceInt); !why.empty()) {
        engine().log().error(game_object().path() + ": GetItem: " + why + "; nothing was bought");
        return;
    }
    Prefs& prefs = engine().prefs();
    // The balance as stored now, not as it was when the offer appeared: another offer may
    // have spent from it since.
    wealth = prefs.get_int(keys::QuorlexWealthStatus);
    if (wealth < objectValue) {
        YouDontHaveEnoughCoins();
        return;
    }
    counter2 = wealth;
    wealth -= objectValue;
    bought_ = true;
    // The price and the upgrade are stored together, before anything of the scene that could
    // be missing: coins are never spent without the upgrade.
    prefs.set_int(keys::QuorlexWealthStatus, wealth);
    prefs.set_int(preferenceName, preferenceInt);

    const glm::vec2 screen = engine().system<Input>().screen_size();
    engine().instantiate(*thumbsUp, {std::floor(screen.x / 2), std::floor(screen.y / 2), 0}, glm::quat(1, 0, 0, 0));
    start_routine(DecreaseWealthLevel(wealth));
    workshop->UpdateNumbers();
}

void GetItem::YouDontHaveEnoughCoins() {
    YouDontHaveEnoughCoinsObjects->set_active(true);
    start_routine(hide_notice());
}

Routine GetItem::hide_notice() {
    co_await real_seconds(notice_seconds);
    if (YouDontHaveEnoughCoinsObjects) YouDontHaveEnoughCoinsObjects->set_active(false);
}

Routine GetItem::DecreaseWealthLevel(int newWealthLevel) {
    AudioSource& sound = *audioSource;
    sound.clip = moneyAudioClip;
    co_await seconds(0.5f);
    sound.loop = true;
    sound.play();
    while (counter2 >= newWealthLevel) {
        MoneyNumber->text = std::to_string(counter2);
        counter2 -= count_down_step;
        sound.set_pitch(sound.pitch() - 0.0005f);
        co_await next_frame();
    }
    sound.stop();
    sound.loop = false;
    sound.set_pitch(1);
    // The steps stop above the new balance; the last number shown is the real one.
    MoneyNumber->text = std::to_string(newWealthLevel);
    game_object().set_active(false);
}

void GetItem::describe(Schema<GetItem>& s) {
    s.field("wealth", &GetItem::wealth)
        .field("objectValue", &GetItem::objectValue)
        .field("MoneyNumber", &GetItem::MoneyNumber)
        .field("preferenceName", &GetItem::preferenceName)
        .field("preferenceInt", &GetItem::preferenceInt)
        .field("YouDontHaveEnoughCoinsObjects", &GetItem::YouDontHaveEnoughCoinsObjects)
        .field("workshop", &GetItem::workshop)
        .field("moneyAudioClip", &GetItem::moneyAudioClip)
        .field("audioSource", &GetItem::audioSource)
        .field("isTrainBot", &GetItem::isTrainBot)
        .field("thumbsUp", &GetItem::thumbsUp)
        .field("counter2", &GetItem::counter2)
        .operation("ExchangeForCoins", &GetItem::ExchangeForCoins)
        .operation("YouDontHaveEnoughCoins", &GetItem::YouDontHaveEnoughCoins)
        .operation("DecreaseWealthLevel", &GetItem::DecreaseWealthLevel);
}

}  // namespace qx
