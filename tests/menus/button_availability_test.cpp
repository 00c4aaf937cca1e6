// A button greyed out once a stored number reaches its threshold, and groups of objects and
// buttons switched together.
#include "menu_world.hpp"
#include "menus/button_availability.hpp"
#include "menus/deactivate_all_types.hpp"
#include "platform/physics/components.hpp"

namespace qx {
namespace {

// Exercises two components that switch menu controls: one greys out a button by comparing a stored
// number with a threshold, the other turns lists of objects on and off and fades a group of
// buttons. guarded() builds a button with its key and threshold and runs a frame, after which
// greyed() reads the outcome. The stored number is looked at when the component is enabled, so a
// test writes it before building, or switches the component off and on afterwards. Groups reuses
// the same world and adds a switcher with two buttons.
class Availability : public testing::MenuWorld {
protected:
    Availability() { EXPECT_TRUE(engine.load_scene_now("Menu")); }
    ButtonAvailability& guarded(const char* key, int threshold) {
        GameObject& go = build("Level", [&](GameObject& g) {
            auto* a = g.add_component<ButtonAvailability>();
            a->buttonImage = object("Picture", &g.transform()).add_component<Image>();
            a->buttonImageBack = object("Back", &g.transform()).add_component<Image>();
            a->button = g.add_component<Button>();
            a->PreferenceName = key;
            a->PreferenceInt = threshold;
        });
        frames(1);
        return *go.get_component<ButtonAvailability>();
    }
    // Wants the button off and both pictures tinted. A false result therefore doesn't prove that
    // all three were left alone, which is why the threshold test checks the colour as well.
    static bool greyed(const ButtonAvailability& a) {
        return !a.button->enabled() && a.buttonImage->color == ButtonAvailability::unavailable_tint &&
               a.buttonImageBack->color == ButtonAvailability::unavailable_tint;
    }
};

TEST_F(Availability, TheButtonGreysOutAtItsThreshold) {
    // The rule is stored >= threshold, with an absent number counting as 0: nothing stored against
    // 1 leaves the button on, while against 0 or -2 it greys out.
    const struct {
        int stored;  // -1: absent
        int threshold;
        bool greyed;
    } cases[] = {{3, 3, true}, {2, 3, false}, {4, 3, true}, {-1, 1, false}, {-1, 0, true}, {-1, -2, true}};
    for (const auto& c : cases) {
        // Without this, a number stored by an earlier case would still be there in the cases that
        // need it absent.
        prefs().erase_all();
        if (c.stored >= 0) prefs().set_int("QX2_DL02_L05", c.stored);
        ButtonAvailability& a = guarded("QX2_DL02_L05", c.threshold);
        EXPECT_EQ(greyed(a), c.greyed) << c.stored << " against " << c.threshold;
        if (!c.greyed) {
            EXPECT_EQ(a.buttonImage->color, glm::vec4(1)) << "left as the scene has it";
        }
        engine.destroy(a.game_object());
        frames(1);
    }
}

TEST_F(Availability, AValueReachedLaterGreysItOutAtTheNextEnablingAndNothingBringsItBack) {
    ButtonAvailability& a = guarded("QX2_DL02_L01", 1);
    EXPECT_FALSE(greyed(a));
    prefs().set_int("QX2_DL02_L01", 1);
    // Five frames pass with the threshold met and nothing changes, so the number isn't polled.
    frames(5);
    EXPECT_FALSE(greyed(a));
    a.set_enabled(false);
    a.set_enabled(true);
    EXPECT_TRUE(greyed(a));
    // 0 is below the threshold of 1 again, but the check only greys out; it doesn't restore the
    // button or its colours.
    prefs().set_int("QX2_DL02_L01", 0);
    a.set_enabled(false);
    a.set_enabled(true);
    EXPECT_TRUE(greyed(a));
}

class Groups : public Availability {
protected:
    // The three lists are filled in step, so index i means the same button in each; the loops over
    // d.buttons rely on that.
    DeactivateAllTypes& group() {
        GameObject& go = build("Switcher", [&](GameObject& g) {
            auto* d = g.add_component<DeactivateAllTypes>();
            for (int i = 0; i < 2; ++i) {
                GameObject& b = object("Button" + std::to_string(i), &g.transform());
                d->buttons.emplace_back(b.add_component<Button>());
                d->buttonsImages.emplace_back(b.add_component<Image>());
                d->buttonsImagesBackground.emplace_back(object("Back", &b.transform()).add_component<Image>());
            }
        });
        return *go.get_component<DeactivateAllTypes>();
    }
};

TEST_F(Groups, TheTriggerSwitchesItsGroupsAndOneInBothEndsUpOff) {
    DeactivateAllTypes& d = group();
    GameObject& gate = object("Gate");
    GameObject& both = object("Both");
    GameObject& closed = object("Closed");
    // Starts inactive so that its activation can be seen.
    gate.set_active(false);
    // "Both" is in the two lists; it ends inactive because the deactivating list has the last
    // word.
    d.gates_activate = {Ref<GameObject>(gate), Ref<GameObject>(both)};
    d.gates_deactivate = {Ref<GameObject>(both), Ref<GameObject>(closed)};
    // The collider belongs to a plain object with no tag or role set, and that is enough to set
    // off the switch.
    d.on_trigger_enter(*object("Anything").add_component<BoxCollider>());
    EXPECT_TRUE(gate.active_self());
    EXPECT_FALSE(both.active_self());
    EXPECT_FALSE(closed.active_self());
}

TEST_F(Groups, ButtonsSwitchObjectsByPathAndTheGroupFadesWhenDisabled) {
    DeactivateAllTypes& d = group();
    GameObject& panel = object("Panel");
    d.DeactivateThisObject("Panel");
    EXPECT_FALSE(panel.active_self());
    // The panel is inactive by now, so the lookup by path has to find inactive objects too.
    d.ActivateThisObject("Panel");
    EXPECT_TRUE(panel.active_self());
    EXPECT_THROW(d.ActivateThisObject("Nowhere/Panel"), MissingReference);

    d.DisableButtons();
    for (std::size_t i = 0; i < d.buttons.size(); ++i) {
        EXPECT_FALSE(d.buttons[i]->enabled());
        EXPECT_EQ(d.buttonsImages[i]->color, DeactivateAllTypes::faded_white);
        EXPECT_EQ(d.buttonsImagesBackground[i]->color, DeactivateAllTypes::faded_white);
    }
    // Runs on the group just faded, so the enabled buttons and the white pictures are this call's
    // doing.
    d.EnableButtons();
    for (std::size_t i = 0; i < d.buttons.size(); ++i) {
        EXPECT_TRUE(d.buttons[i]->enabled());
        EXPECT_EQ(d.buttonsImages[i]->color, DeactivateAllTypes::white);
    }
}

}  // namespace
}  // namespace qx
