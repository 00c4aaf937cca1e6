/*
 * Collects the tagged switch tiles at start, then flips them together on each press while swapping
 * the left and right buttons. start fills both lists before it runs SilentSwitcher, which flips
 * the switches without sound or button changes. Switcher ends in the same flip after it has
 * updated the buttons and played the click. PreStart and SwitchBool carry the button state from
 * one press to the next.
 */
#include "trains/switch_sender1.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "trains/animated_switch_2way.hpp"
#include "trains/animated_switch_3way.hpp"

namespace qx {

namespace {

// A switch tile without its switch behaviour is named once; the button flips the others.
template <class SwitchType>
void gather(SwitchSender1& sender, std::string_view tag, std::vector<Ref<GameObject>>& out) {
    out.clear();
    for (GameObject* g : sender.engine().find_all_with_tag(tag)) {
        if (!g->get_component<SwitchType>()) {
            sender.engine().report_error(&sender, "start", "\"" + g->path() + "\" is tagged " + std::string(tag) + " but has no " +
                                                               std::string(type_name<SwitchType>()) + ": the switch button leaves it alone");
        }
        // A tile reported above is listed all the same; flip looks the component up again and
        // passes over it.
        out.emplace_back(g);
    }
}

template <class SwitchType>
void flip(const std::vector<Ref<GameObject>>& switches) {
    for (const Ref<GameObject>& g : switches) {
        if (SwitchType* s = g ? g->get_component<SwitchType>() : nullptr) s->Switcher();
    }
}

}  // namespace

void SwitchSender1::start() {
    gather<AnimatedSwitch2way>(*this, tags::Tile2, twowayswitches);
    gather<AnimatedSwitch3way>(*this, tags::Tile3, threewayswitches);
    // Needs both lists filled. It leaves each switch one flip away from the state it had before
    // this call.
    SilentSwitcher();
    ButtonPlay = engine().find(paths::ButtonPlay);
    ButtonLeft = engine().find(paths::ButtonLeft);
    ButtonRight = engine().find(paths::ButtonRight);
}

void SwitchSender1::SilentSwitcher() {
    flip<AnimatedSwitch2way>(twowayswitches);
    flip<AnimatedSwitch3way>(threewayswitches);
}

void SwitchSender1::Switcher() {
    // With the default flags, the first press shows ButtonLeft here, then the else branch below
    // hides it again and shows ButtonRight, so SwitchBool ends true.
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
