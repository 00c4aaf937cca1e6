/*
 * Gathers the level's tagged switch tiles once at start and flips them together on each press,
 * while swapping the left and right buttons. SwitchBool tracks which button shows, and PreStart
 * marks the first press, which also swaps the play button for the slider.
 */
#include "trains/switch_sender1.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "trains/animated_switch_2way.hpp"
#include "trains/animated_switch_3way.hpp"

namespace qx {

// The lists must be filled before SilentSwitcher runs, since it walks them; this flips each switch
// once before the player presses anything.
void SwitchSender1::start() {
    twowayswitches.clear();
    for (GameObject* g : engine().find_all_with_tag(tags::Tile2)) twowayswitches.emplace_back(g);
    threewayswitches.clear();
    for (GameObject* g : engine().find_all_with_tag(tags::Tile3)) threewayswitches.emplace_back(g);
    SilentSwitcher();
    ButtonPlay = engine().find(paths::ButtonPlay);
    ButtonLeft = engine().find(paths::ButtonLeft);
    ButtonRight = engine().find(paths::ButtonRight);
}

// Flips the tiles without sound or button changes. Each tagged object must carry the matching
// switch component, as the lookup result is used directly.
void SwitchSender1::SilentSwitcher() {
    for (const Ref<GameObject>& g : twowayswitches) g->get_component<AnimatedSwitch2way>()->Switcher();
    for (const Ref<GameObject>& g : threewayswitches) g->get_component<AnimatedSwitch3way>()->Switcher();
}

void SwitchSender1::Switcher() {
    // Runs on the first press only. With SwitchBool still false, the block below then hides
    // ButtonLeft again and shows ButtonRight.
    if (PreStart) {
        ButtonPlay->set_active(false);
        ButtonLeft->set_active(true);
        SliderObject->set_active(true);
        PreStart = false;
    }
    if (SwitchBool) {
        ButtonRight->set_active(false);
        ButtonLeft->set_active(true);
        SwitchBool = false;
    } else {
        ButtonRight->set_active(true);
        ButtonLeft->set_active(false);
        SwitchBool = true;
    }
    require(get_component<AudioSource>(), "the switch button's audio source").play_one_shot(Click);
    SilentSwitcher();
}

void SwitchSender1::describe(Schema<SwitchSender1>& s) {
    s.field("twowayswitches", &SwitchSender1::twowayswitches)
        .field("threewayswitches", &SwitchSender1::threewayswitches)
        .field("PreStart", &SwitchSender1::PreStart)
        .field("Click", &SwitchSender1::Click)
        .field("ButtonPlay", &SwitchSender1::ButtonPlay)
        .field("ButtonLeft", &SwitchSender1::ButtonLeft)
        .field("ButtonRight", &SwitchSender1::ButtonRight)
        .field("SliderObject", &SwitchSender1::SliderObject)
        .field("SwitchBool", &SwitchSender1::SwitchBool)
        .operation("SilentSwitcher", &SwitchSender1::SilentSwitcher)
        .operation("Switcher", &SwitchSender1::Switcher);
}

}  // namespace qx
