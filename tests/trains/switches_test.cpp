// Track switches, the switch button and the camera button.
#include "foundation/literals.hpp"
#include "train_rig.hpp"
#include "trains/animated_switch_2way.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/animated_switch_4way.hpp"
#include "trains/switch_cameras1.hpp"
#include "trains/switch_sender1.hpp"

namespace qx {
namespace {

// Builds track switches, the button that flips them and a camera button in a bare world, then
// presses them by calling their methods. A switch shows its position through which arm objects are
// active, so the tests compare arms before and after a press or a trigger call. Switches flip once
// at their own start and again when the button starts, so a frame has to run before a test takes
// its starting state. Occupied, branched and damaged switches are covered as the cases where a
// press is refused or done in part.
class Switches : public testing::TestWorld {
protected:
    Switches() {
        // The sender is handed no reference to these buttons, yet its presses show and hide them,
        // so it has to find them in the scene. Their names and parents are therefore part of the
        // setup.
        GameObject& bar = object("TrainComplete");
        GameObject& buttons = object("BUTTONS", &bar.transform());
        play = &object("ButtonPlay", &buttons.transform());
        left = &object("ButtonLeft", &buttons.transform());
        right = &object("ButtonRight", &buttons.transform());
        left->set_active(false);
        right->set_active(false);
        slider = &object("Slider");
        slider->set_active(false);
    }
    // The fields are filled inside the build callback, before the switch goes through its first
    // frame. Passing active as false gives a switch that refuses an ordinary press.
    AnimatedSwitch2way& two_way(bool onoff1, bool active = true) {
        GameObject& go = testing::build(engine, "Tile2", {}, [&](GameObject& g) {
            g.set_tag(tags::Tile2);
            auto* s = g.add_component<AnimatedSwitch2way>();
            s->onoff1 = onoff1;
            s->Active = active;
            s->Arm1 = Ref<GameObject>(object("Arm1", &g.transform()));
            s->Arm2 = Ref<GameObject>(object("Arm2", &g.transform()));
        });
        return *go.get_component<AnimatedSwitch2way>();
    }
    AnimatedSwitch3way& three_way(int onoff1, bool branched = false) {
        GameObject& go = testing::build(engine, "Tile3", {}, [&](GameObject& g) {
            g.set_tag(tags::Tile3);
            auto* s = g.add_component<AnimatedSwitch3way>();
            s->onoff1 = onoff1;
            s->Active = true;
            s->branched = branched;
            // The arms share one name, so the fields Arm1 to Arm4 alone tell them apart.
            for (auto* arm : {&s->Arm1, &s->Arm2, &s->Arm3, &s->Arm4}) *arm = Ref<GameObject>(object("Arm", &g.transform()));
        });
        return *go.get_component<AnimatedSwitch3way>();
    }
    SwitchSender1& sender() {
        GameObject& go = testing::build(engine, "SwitchButton", {}, [&](GameObject& g) {
            g.add_component<AudioSource>();
            g.add_component<SwitchSender1>()->SliderObject = Ref<GameObject>(slider);
        });
        return *go.get_component<SwitchSender1>();
    }
    // Makes a new object on each call, so two calls with the same tag stand for two different
    // trains.
    Collider& train_collider(std::string_view tag) {
        GameObject& go = object(std::string(tag));
        go.set_tag(tag);
        return *go.add_component<BoxCollider>();
    }
    // Writes the numbers of the active arms as text, so arms 1 and 2 together give "12" and none
    // gives an empty string. A destroyed arm is skipped, but the counter still moves on, so the
    // remaining digits keep their meaning.
    static std::string shown(const AnimatedSwitch3way& s) {
        std::string out;
        int i = 1;
        for (const auto* arm : {&s.Arm1, &s.Arm2, &s.Arm3, &s.Arm4}) {
            if (*arm && (*arm)->active_self()) out += std::to_string(i);
            ++i;
        }
        return out;
    }
    GameObject *play, *left, *right, *slider;
};

TEST_F(Switches, AStartedTwoWaySwitchShowsTheArmItsSceneValueNames) {
    AnimatedSwitch2way& a = two_way(true);
    AnimatedSwitch2way& b = two_way(false);
    sender();
    // Two flips cancel out, which is why true ends on Arm1 and false on Arm2.
    frames(1);  // each switch flips itself, then the button flips them all once more
    EXPECT_TRUE(a.Arm1->active_self());
    EXPECT_FALSE(a.Arm2->active_self());
    EXPECT_TRUE(b.Arm2->active_self());
    EXPECT_FALSE(b.Arm1->active_self());
}

TEST_F(Switches, ButtonFlipsFreeSwitchesAndRefusesOccupiedOnesButAlwaysTurnsItsFace) {
    AnimatedSwitch2way& held = two_way(true);
    AnimatedSwitch2way& free = two_way(true);
    SwitchSender1& button = sender();
    frames(1);
    held.on_trigger_stay(train_collider(tags::GoodTrain));
    EXPECT_TRUE(held.isOccupiedByFriend);
    // The arms are read here instead of assumed, because the flips at start have already moved
    // them.
    bool held_arm1 = held.Arm1->active_self();
    bool free_arm1 = free.Arm1->active_self();

    button.Switcher();
    EXPECT_EQ(held.Arm1->active_self(), held_arm1) << "a train on the switch holds it";
    EXPECT_NE(free.Arm1->active_self(), free_arm1);
    EXPECT_FALSE(play->active_self()) << "the first press hides the start button";
    EXPECT_TRUE(slider->active_self()) << "and shows the speed control";
    EXPECT_TRUE(right->active_self());
    EXPECT_FALSE(left->active_self());
    // The second press swaps the left and right faces back, although one of the switches refuses
    // again; the face follows the presses, not the switches.
    button.Switcher();
    EXPECT_TRUE(left->active_self());
    EXPECT_FALSE(right->active_self());
    EXPECT_FALSE(button.PreStart);
}

TEST_F(Switches, EnemyLeavingATwoWaySwitchIsForgottenHalfASecondLater) {
    AnimatedSwitch2way& s = two_way(true, false);
    frames(1);
    // DeathWagon_first is one of the tags that count as an enemy; the switch also remembers the
    // transform of the collider it was given.
    Collider& enemy = train_collider(tags::DeathWagon_first);
    s.on_trigger_stay(enemy);
    EXPECT_FALSE(s.Active);
    EXPECT_TRUE(s.isOccupiedByEnemy);
    EXPECT_EQ(s.occupyingEnemy.get(), &enemy.transform());
    s.on_trigger_exit(enemy);
    EXPECT_TRUE(s.Active) << "free again as soon as one collider leaves";
    // Half a second is 25 frames of 0.02 s here: after 24 the enemy is still remembered, and the
    // next one clears both the flag and the reference.
    frames(24);
    EXPECT_TRUE(s.isOccupiedByEnemy);
    frames(1);
    EXPECT_FALSE(s.isOccupiedByEnemy);
    EXPECT_FALSE(s.occupyingEnemy);
    // Untagged colliders never count.
    s.on_trigger_stay(train_collider("Untagged"));
    EXPECT_TRUE(s.Active);
}

TEST_F(Switches, ForcedFlipsIgnoreTrainsAndBranchedSwitches) {
    // Built with Active false, so the same switch shows the refusal of Switcher and the force of
    // RedSwitcher.
    AnimatedSwitch2way& two = two_way(true, false);
    frames(1);
    bool two_arm1 = two.Arm1->active_self();
    two.Switcher();
    EXPECT_EQ(two.Arm1->active_self(), two_arm1) << "refused while not Active";
    two.RedSwitcher();
    EXPECT_NE(two.Arm1->active_self(), two_arm1);

    AnimatedSwitch3way& branched = three_way(1, true);
    frames(1);
    std::string before = shown(branched);
    branched.RedSwitcher();
    EXPECT_EQ(shown(branched), before);
    // 1 and 5 are not routes of a branched switch and change nothing, whereas 4 below shows Arm4
    // and hides Arm2 and Arm3.
    branched.RedSwitcherBranched(1);
    branched.RedSwitcherBranched(5);
    EXPECT_EQ(shown(branched), before);
    // Arm1 is compared with its earlier state because a branch route neither shows nor hides it.
    bool arm1 = branched.Arm1->active_self();
    branched.RedSwitcherBranched(4);
    EXPECT_EQ(branched.Arm1->active_self(), arm1) << "a branch route leaves Arm1 alone";
    EXPECT_TRUE(branched.Arm4->active_self());
    EXPECT_FALSE(branched.Arm2->active_self());
    EXPECT_FALSE(branched.Arm3->active_self());
}

TEST_F(Switches, ThreeWayCycleComesBackAfterFourPresses) {
    AnimatedSwitch3way& s = three_way(0);
    frames(1);  // its own start: shows 1 and 2, goes to 1
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        s.Switcher();
        seen.push_back(shown(s));
    }
    // "12" comes up twice, on the way from 3 to 4 and back, so the arms alone do not identify the
    // position. That is why onoff1 is compared as well: it was 1 after the start and is 1 again
    // after four presses.
    EXPECT_EQ(seen, (std::vector<std::string>{"3", "12", "4", "12"}));
    EXPECT_EQ(s.onoff1, 1);
    s.onoff1 = 7;
    s.Switcher();
    EXPECT_EQ(s.onoff1, 7) << "outside the cycle nothing happens";
    // No stay call came before, so the reference checked next is set by the exit handler itself.
    s.on_trigger_exit(train_collider(tags::DeathTrain));
    EXPECT_TRUE(s.occupyingEnemy) << "a three-way switch keeps the last enemy";
}

TEST_F(Switches, FourWaySwitchTakesItsRouteAtStart) {
    GameObject& go = testing::build(engine, "Tile4", {}, [&](GameObject& g) {
        auto* s = g.add_component<AnimatedSwitch4way>();
        // Position 2 shows Arm3 during the start, and the counter then moves to 3, ready for the
        // following press.
        s->onoff1 = 2;
        s->Active = true;
        for (auto* arm : {&s->Arm1, &s->Arm2, &s->Arm3, &s->Arm4}) *arm = Ref<GameObject>(object("Arm", &g.transform()));
    });
    frames(1);
    auto* s = go.get_component<AnimatedSwitch4way>();
    EXPECT_TRUE(s->Arm3->active_self());
    EXPECT_FALSE(s->Arm1->active_self());
    EXPECT_EQ(s->onoff1, 3);
}

TEST_F(Switches, MissingSwitchContentIsNamedAndTheOtherSwitchesStillFlip) {
    // A tile without its switch behaviour, then a two-way switch missing an arm, then a good one.
    object("Broken").set_tag(tags::Tile2);
    AnimatedSwitch2way& armless = two_way(true);
    // Destroyed before the first frame, so the switch already meets the gap at its own start.
    engine.destroy(*armless.Arm1);
    AnimatedSwitch2way& good = two_way(true);
    AnimatedSwitch3way& three = three_way(0);
    engine.destroy(*three.Arm3);
    // The switches start in this frame without the button, which is added afterwards and flips
    // them in the frame that follows.
    frames(1);
    SwitchSender1& button = sender();
    frames(1);
    EXPECT_TRUE(logged_containing("\"Broken\" is tagged Tile2 but has no AnimatedSwitch2way"));
    EXPECT_TRUE(logged_containing("AnimatedSwitch2way.arms: missing Arm1"));

    bool good_arm1 = good.Arm1->active_self();
    // The value is compared too, since with Arm1 gone the arms show half of the position at most.
    bool armless_onoff = armless.onoff1;
    std::string three_before = shown(three);
    button.Switcher();
    EXPECT_NE(good.Arm1->active_self(), good_arm1) << "every switch after the broken ones still flips";
    EXPECT_NE(armless.onoff1, armless_onoff) << "the switch with a missing arm still sets the arm it has";
    // After a flip Arm2 is the arm that belongs to false, so its visibility must be the opposite
    // of onoff1.
    EXPECT_EQ(armless.Arm2->active_self(), !armless.onoff1);
    EXPECT_NE(shown(three), three_before);
    EXPECT_TRUE(logged_containing("AnimatedSwitch3way.arms: missing Arm3"));
}

TEST_F(Switches, CameraButtonCyclesTwoThreeOne) {
    GameObject& go = testing::build(engine, "CameraButton", {}, [&](GameObject& g) {
        g.add_component<AudioSource>();
        auto* s = g.add_component<SwitchCameras1>();
        s->camera1 = Ref<Camera>(object("Cam1").add_component<Camera>());
        s->camera2 = Ref<Camera>(object("Cam2").add_component<Camera>());
        s->camera3 = Ref<Camera>(object("Cam3").add_component<Camera>());
    });
    auto* s = go.get_component<SwitchCameras1>();
    std::vector<std::string> order;
    // No frame runs between presses: each call switches the cameras at once. Six presses go round
    // twice, and the first one leads to Cam2, so the cycle starts as if Cam1 were in use.
    for (int i = 0; i < 6; ++i) {
        s->test();
        order.push_back(s->activeCamera->game_object().name);
        // The bools add up to the number of enabled cameras, which must be one after each press.
        int enabled = s->camera1->enabled() + s->camera2->enabled() + s->camera3->enabled();
        EXPECT_EQ(enabled, 1);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Cam2", "Cam3", "Cam1", "Cam2", "Cam3", "Cam1"}));
}

}  // namespace
}  // namespace qx
