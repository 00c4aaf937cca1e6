// Skull guards at switches: flip the switch for the train, hold the player's train, or send
// an enemy train back.
#include "level/skull_death.hpp"

#include "hazard_rig.hpp"
#include "trains/animated_switch_2way.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {
namespace {

using testing::build;

// An enemy train: a root whose first child is the locomotive, then a plain wagon, a wagon of
// the second kind, and a road vehicle on its own.
struct Enemy {
    GameObject* root;
    GameObject* loco;
    GameObject* wagon;
    GameObject* first;
    DriverDeathTrain* driver;
};

// World with one player train, a two-way and a three-way switch and two enemy trains. Guards are
// made by each test, since their settings are what varies.
class SkullGuards : public testing::TestWorld {
protected:
    SkullGuards() {
        p = testing::make_player_train(engine, {6}, 5);
        two = &build(engine, "Switch2", {}, [&](GameObject& g) {
            auto* s = g.add_component<AnimatedSwitch2way>();
            s->Active = true;
            s->Arm1 = &object("Arm1", &g.transform());
            s->Arm2 = &object("Arm2", &g.transform());
        });
        three = &build(engine, "Switch3", {}, [&](GameObject& g) {
            auto* s = g.add_component<AnimatedSwitch3way>();
            s->Active = true;
            // The loop runs over pointers to the four fields, so each arm field gets an object of
            // its own even though the objects share a name.
            for (auto* arm : {&s->Arm1, &s->Arm2, &s->Arm3, &s->Arm4}) *arm = &object("Arm", &g.transform());
        });
        a = enemy("EnemyA");
        b = enemy("EnemyB");
    }
    // The locomotive is built before the wagons, which makes it the root's first child. Only it
    // carries a driver, so a wagon touching a guard has to lead to the driver through the train's
    // hierarchy.
    Enemy enemy(std::string name) {
        Enemy e{};
        e.root = &object(name);
        e.loco = &build(engine, "Loco", {}, [&](GameObject& g) {
            g.set_tag(tags::DeathTrain);
            g.add_component<BoxCollider>();
            e.driver = g.add_component<DriverDeathTrain>();
            e.driver->trainspeed = 5;
            e.driver->set_enabled(false);  // standing still: only its speed's sign matters here
        }, &e.root->transform());
        e.wagon = &collider_object("Wagon", tags::DeathWagon, &e.root->transform());
        e.first = &collider_object("First", tags::DeathWagon_first, &e.root->transform());
        return e;
    }
    // Every body given to touch() or hold_by() needs a collider, because both dereference it
    // without a check.
    GameObject& collider_object(std::string name, std::string_view tag, Transform* parent = nullptr) {
        return build(engine, std::move(name), {}, [&](GameObject& g) {
            g.set_tag(tag);
            g.add_component<BoxCollider>();
        }, parent);
    }
    // The two flags and the arm number choose which form of switch the guard works on and which
    // route it forces; with both flags off it works on a two-way switch. One frame runs before the
    // guard is returned so that it has started when touched.
    SkullDeath& guard(GameObject& on_switch, bool plain3 = false, bool branched = false, int arm = 0) {
        GameObject& g = build(engine, "Guard", {}, [&](GameObject& go) {
            auto* s = go.add_component<SkullDeath>();
            s->ParentSwitch = &on_switch;
            s->threewayswitch = plain3;
            s->threewayswitch_branched = branched;
            s->arm = arm;
        });
        frames(1);
        return *g.get_component<SkullDeath>();
    }
    // Calls the trigger handler directly instead of moving bodies into each other, so where things
    // stand in the world plays no part in these tests.
    void touch(SkullDeath& g, GameObject& who) { g.on_trigger_enter(*who.get_component<Collider>()); }
    AnimatedSwitch2way& s2() { return *two->get_component<AnimatedSwitch2way>(); }
    AnimatedSwitch3way& s3() { return *three->get_component<AnimatedSwitch3way>(); }
    // Lists the numbers of the visible arms in order: Arm1 and Arm4 shown give "14", and no arm
    // shown gives an empty text.
    std::string shown3() {
        std::string out;
        int i = 1;
        for (auto* arm : {&s3().Arm1, &s3().Arm2, &s3().Arm3, &s3().Arm4}) {
            if ((*arm)->active_self()) out += std::to_string(i);
            ++i;
        }
        return out;
    }
    // Holds the switch as an enemy train's collider staying on it would.
    void hold_by(GameObject& sw, GameObject& holder) {
        // Either component may be absent, so one helper serves both kinds of switch.
        if (auto* s = sw.get_component<AnimatedSwitch2way>()) s->on_trigger_stay(*holder.get_component<Collider>());
        if (auto* s = sw.get_component<AnimatedSwitch3way>()) s->on_trigger_stay(*holder.get_component<Collider>());
    }
    // True only if the train is already stopped with its controls off, they are still off after 99
    // frames, and they come back on the 100th. At 0.02 s a frame that is 2 s, neither shorter nor
    // longer. The call itself uses up those frames.
    bool held_for_two_seconds() {
        if (p.driver->trainspeed != 0 || p.driver->operate) return false;
        frames(99);
        if (p.driver->operate) return false;
        frames(1);
        return p.driver->operate;
    }

    testing::PlayerTrain p;
    GameObject *two = nullptr, *three = nullptr;
    Enemy a{}, b{};
};

TEST_F(SkullGuards, ThePlayersTrainHasAFreeSwitchSetForItAndWaitsAtAHeldOne) {
    SkullDeath& g2 = guard(*two);
    frames(1);
    // The train has to be running first, or being held would change nothing that could be checked.
    p.driver->GogoStart();
    p.driver->SpeedSlider(6);
    const bool arm1 = s2().Arm1->active_self();
    touch(g2, *p.loco);
    EXPECT_NE(s2().Arm1->active_self(), arm1) << "a free two-way switch is toggled";
    touch(g2, *p.wagons[0]);
    EXPECT_EQ(s2().Arm1->active_self(), arm1) << "each body of the train that reaches the guard toggles it";

    // A player body staying on the switch marks it as held by a friend, and from then on a touch
    // must leave the arms alone.
    s2().on_trigger_stay(*p.loco->get_component<Collider>());
    ASSERT_TRUE(s2().isOccupiedByFriend);
    touch(g2, *p.wagons[0]);
    EXPECT_EQ(s2().Arm1->active_self(), arm1) << "never under the player's own train";

    hold_by(*two, *a.loco);
    touch(g2, *p.wagons[0]);
    EXPECT_EQ(s2().Arm1->active_self(), arm1);
    EXPECT_TRUE(held_for_two_seconds()) << "held by an enemy: the train waits 2 s";
    // The wait gives back the controls but not the speed; the player has to set off again.
    EXPECT_EQ(p.driver->trainspeed, 0);
}

TEST_F(SkullGuards, ThreeWayGuardsForceTheirRouteOrHoldTheTrain) {
    struct Case {
        bool plain, branched;
        int arm;
        const char* route;  // the arms shown after a free switch showing Arm4 alone is met
    };
    // Arm 2 shows Arm2 alone, arm 3 Arm3 alone and arm 5 Arm4 alone. With both flags set the plain
    // form wins, so the last row gives "12" although its arm is 3.
    const Case cases[] = {{true, false, 0, "12"}, {false, true, 2, "2"}, {false, true, 3, "3"}, {false, true, 5, "4"}, {true, true, 3, "12"}};
    frames(1);
    for (const Case& c : cases) {
        SkullDeath& g = guard(*three, c.plain, c.branched, c.arm);
        // Clears the hold that the previous case left on the shared switch; without this the guard
        // would stop the train instead of setting the route.
        s3().isOccupiedByEnemy = false;
        for (auto [arm, on] : {std::pair{&s3().Arm1, false}, {&s3().Arm2, false}, {&s3().Arm3, false}, {&s3().Arm4, true}}) (*arm)->set_active(on);
        touch(g, *p.wagons[0]);
        EXPECT_EQ(shown3(), c.route) << c.plain << c.branched << c.arm;
        // The previous case ended with a stopped train, so it is started again before each hold.
        p.driver->GogoStart();
        // A wagon holds the switch here, so the hold does not depend on the locomotive standing
        // there.
        hold_by(*three, *a.wagon);
        const std::string before = shown3();
        touch(g, *p.loco);
        EXPECT_EQ(shown3(), before);
        EXPECT_TRUE(held_for_two_seconds());
    }
}

TEST_F(SkullGuards, AGuardWithoutItsSwitchFormDoesNothing) {
    // This guard is set up for a plain three-way switch but stands at a two-way one, so the
    // component it needs is missing. The switch is held by an enemy, where a matching guard would
    // stop the player's train and turn back the second enemy.
    SkullDeath& g = guard(*two, true);
    frames(1);
    p.driver->GogoStart();
    p.driver->SpeedSlider(6);
    const bool arm1 = s2().Arm1->active_self();
    hold_by(*two, *a.loco);
    touch(g, *p.loco);
    touch(g, *b.loco);
    EXPECT_EQ(s2().Arm1->active_self(), arm1);
    EXPECT_EQ(p.driver->trainspeed, 6);
    EXPECT_EQ(b.driver->trainspeed, 5);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(SkullGuards, EnemyVehiclesAtATwoWaySwitch) {
    enum class Holder { none, enemy_a, player };
    struct Case {
        Holder holder;
        const char* who;  // "a" or "b" then the vehicle: loco, wagon, first; or "car"
        bool toggled;
        float a_speed, b_speed;
    };
    // A free switch is toggled for the enemy. At a held one the arms stay put: the holder's own
    // vehicles pass, another train's locomotive or plain wagon flips its train's speed from 5 to
    // -5, and the second wagon kind and the road vehicle change nothing.
    const Case cases[] = {
        {Holder::none, "b.loco", true, 5, 5},        {Holder::none, "b.wagon", true, 5, 5},
        {Holder::enemy_a, "a.loco", false, 5, 5},    {Holder::enemy_a, "a.wagon", false, 5, 5},
        {Holder::enemy_a, "b.loco", false, 5, -5},   {Holder::enemy_a, "b.wagon", false, 5, -5},
        {Holder::enemy_a, "b.first", false, 5, 5},   {Holder::enemy_a, "car", false, 5, 5},
        {Holder::player, "b.loco", false, 5, -5},    {Holder::player, "b.wagon", false, 5, -5},
        {Holder::player, "b.first", false, 5, 5},    {Holder::player, "car", false, 5, 5},
    };
    GameObject& car = collider_object("Car", tags::DeathCar);
    SkullDeath& g = guard(*two);
    frames(1);
    for (const Case& c : cases) {
        // The cases share one switch and two trains, so the speeds, the flags and the remembered
        // occupant are put back before each.
        a.driver->trainspeed = b.driver->trainspeed = 5;
        AnimatedSwitch2way& s = s2();
        s.Active = true;
        s.isOccupiedByEnemy = s.isOccupiedByFriend = false;
        s.occupyingEnemy = nullptr;
        // The wagon holds the switch, yet the rows with a.loco expect it to pass, so the holder
        // counts as a whole train and not as one body.
        if (c.holder == Holder::enemy_a) hold_by(*two, *a.wagon);
        if (c.holder == Holder::player) s.on_trigger_stay(*p.loco->get_component<Collider>());
        const std::string who = c.who;
        GameObject* vehicle = who == "car" ? &car : nullptr;
        for (Enemy* e : {&a, &b}) {
            // For "car" the first letter matches neither train, so the vehicle chosen above the
            // loop is kept.
            if (who[0] != (e == &a ? 'a' : 'b')) continue;
            vehicle = who.ends_with("loco") ? e->loco : who.ends_with("wagon") ? e->wagon : e->first;
        }
        // Read after the hold is set up, so only a change made by the touch itself counts as
        // toggling.
        const bool arm1 = s.Arm1->active_self();
        touch(g, *vehicle);
        EXPECT_EQ(s.Arm1->active_self() != arm1, c.toggled) << c.who << " holder " << static_cast<int>(c.holder);
        EXPECT_EQ(a.driver->trainspeed, c.a_speed) << c.who << " holder " << static_cast<int>(c.holder);
        EXPECT_EQ(b.driver->trainspeed, c.b_speed) << c.who << " holder " << static_cast<int>(c.holder);
    }
}

TEST_F(SkullGuards, EnemyVehiclesAtAThreeWaySwitchFollowTheHeldRule) {
    // Both guards work on the same switch, so the route left by one is the starting state of the
    // next touch.
    SkullDeath& plain = guard(*three, true);
    SkullDeath& branched = guard(*three, false, true, 4);
    frames(1);
    s3().Switcher();  // onto Arm3 alone
    touch(plain, *b.loco);
    EXPECT_EQ(shown3(), "12") << "free: the plain guard forces the main route";
    touch(branched, *b.wagon);
    EXPECT_EQ(shown3(), "14");
    hold_by(*three, *a.loco);
    touch(plain, *a.wagon);
    EXPECT_EQ(a.driver->trainspeed, 5) << "the holding train itself goes on";
    touch(branched, *b.wagon);
    EXPECT_EQ(b.driver->trainspeed, -5) << "another train's wagon sends its train back";
    // Had the plain guard acted while the switch was held, the route would read "12" here.
    EXPECT_EQ(shown3(), "14");
}

}  // namespace
}  // namespace qx
