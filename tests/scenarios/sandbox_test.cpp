// The Sandbox scene driven like a player would: start, speed control, switch button.
#include "foundation/literals.hpp"
#include "platform/prefs.hpp"
#include "sandbox_scenario.hpp"
#include "trains/driver_death_train.hpp"
#include "trains/intersection_wait_zone.hpp"

namespace qx {
namespace {

// Takes the name of its base, so inside this namespace the tests get the version without pickups.
// The base constructor has already loaded the scene when Stars is emptied, and no frame has run
// yet.
class SandboxScenario : public testing::SandboxScenario {
protected:
    SandboxScenario() { without_pickups(); }
};

// The train starts at 1 s and is set to speed 8 at 2 s, so gaps and heights count only from 6 s
// on, while the extent of the lap is gathered from the first frame.
TEST_F(SandboxScenario, TrainLapsTheLoopWithEveryGapWithinATenth) {
    float worst = 0;
    // The minima start far too high and the maxima far too low, so that the first sample replaces
    // them.
    float lowest = 1e9f;
    glm::vec3 lo(1e9f), hi(-1e9f);
    run(start_at_8, 120, [&](double t) {
        glm::vec3 p = driver->transform().position();
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        if (t < 6) return;  // settled once up to speed
        // The error is relative to InitialGap: with 6 m, a gap of 6.6 or of 5.4 gives 0.1, just at
        // the limit.
        for (float g : driver->GapsPositive) worst = std::max(worst, std::fabs(g - driver->InitialGap) / driver->InitialGap);
        for (const auto& b : driver->TrailersPositive) lowest = std::min(lowest, b->position().y);
    });
    EXPECT_LT(worst, 0.1f) << "every gap between consecutive bodies within 10 % of the initial gap";
    RecordProperty("worst_gap_error", std::to_string(worst));
    EXPECT_GT(lowest, 0.25f) << "no body left the rails";
    EXPECT_LT(lo.x, 1);
    EXPECT_GT(hi.x, 39) << "it went round to the far straight";
    EXPECT_GT(hi.z, 45);
    EXPECT_LT(lo.z, -45);
    // The list holds the locomotive's body as well, so 4 means three wagons, none lost and none
    // added.
    EXPECT_EQ(driver->TrailersPositive.size(), 4u);
}

TEST_F(SandboxScenario, SwitchButtonSendsTheTrainIntoTheSiding) {
    float west = 0;
    // rfind finds the bracket that closes the whole array, not the one after the 8. The text put
    // in its place brings its own closing bracket. The start script already calls Switcher at 1 s,
    // which gives the loop; this second call turns the route again before the train gets its
    // speed.
    run(std::string(start_at_8).replace(std::string(start_at_8).rfind(']'), 1,
                                        R"(, {"at": 1.5, "call": "TrainComplete/BUTTONS:SwitchSender1.Switcher"}])"),
        8, [&](double) { west = std::min(west, driver->transform().position().x); });
    EXPECT_LT(west, -5) << "the siding leads off to the west";
    EXPECT_TRUE(engine.find("TrainComplete/BUTTONS/ButtonLeft")->active_self()) << "the button's face turned";
}

TEST_F(SandboxScenario, BackwardsTheWagonsRunInFrontAtTheirGaps) {
    float worst = 0;
    run(R"([{"at": 1, "call": "TrainComplete/Train:Driver.GogoStart"},
            {"at": 1, "call": "TrainComplete/BUTTONS:SwitchSender1.Switcher"},
            {"at": 2, "call": "TrainComplete/Train:Driver.SpeedSlider", "args": [-4]}])",
        40, [&](double t) {
            if (t < 8) return;
            for (float g : driver->GapsPositive) worst = std::max(worst, std::fabs(g - 6) / 6);
        });
    EXPECT_LT(worst, 0.1f);
    glm::vec3 loco = driver->transform().position();
    EXPECT_GT(loco.x, 10) << "40 s backwards took it round the bottom curve";
    // The wagons lead: the last wagon is furthest along the way the train runs.
    glm::vec3 last = driver->TrailersPositive.back()->position();
    // Three wagons at 6 m make 18 m along the track; 15 leaves room for the curve, where the
    // straight distance is shorter, and for the tolerance of the gaps.
    EXPECT_GT(glm::distance(last, loco), 15);
}

TEST_F(SandboxScenario, RoadVehicleWaitsWhileTheEnemyTrainIsOnTheCrossing) {
    auto* car = engine.find("RoadCar")->get_component<DriverDeathTrain>();
    auto* zone = engine.find("Crossings/CrossingNorth/WaitZone")->get_component<IntersectionWaitZone>();
    auto* enemy = engine.find("EnemyTrain/EnemyLoco")->get_component<DriverDeathTrain>();
    bool decelerated = false, braked = false, sped_up = false;
    float lowest_enemy = 1e9f;
    // Stays at the speed from before the run until the first second is over, so the first
    // comparison spans that second.
    float last = car->trainspeed;
    run(start_at_8, 90, [&](double t) {
        if (t < 1) return;  // bodies settle onto their rails in the first physics step
        decelerated = decelerated || zone->Decelerate;
        // The margin of 1e-4 keeps rounding from counting as braking or speeding up.
        if (car->trainspeed < last - 1e-4f) braked = true;
        if (car->trainspeed > last + 1e-4f) sped_up = true;
        last = car->trainspeed;
        for (const auto& b : enemy->TrailersPositive) lowest_enemy = std::min(lowest_enemy, b->position().y);
    });
    EXPECT_TRUE(decelerated) << "the enemy locomotive on the crossing holds the road";
    EXPECT_TRUE(braked) << "the vehicle braked in a wait zone";
    EXPECT_TRUE(sped_up) << "and got going again once the train had passed";
    EXPECT_GT(lowest_enemy, 0.25f) << "the enemy train stayed on its rails";
}

TEST_F(SandboxScenario, LiftingBridgeOpensForTheEnemyTrain) {
    Transform& span = engine.find("Bridge/Span/Deck")->transform();
    float most = 0;
    // The largest angle is kept, since the deck may be down again when the run ends. The angle is
    // that of the whole rotation, whichever axis the deck turns about.
    run(start_at_8, 40, [&](double) { most = std::max(most, glm::angle(span.local_rotation())); });
    EXPECT_GT(glm::degrees(most), 60) << "the deck lifted as the enemy train came";
}

TEST_F(SandboxScenario, WinAndLoseShowTheirScreensAndOnlyAWinIsStored) {
    run(std::string(start_at_8).replace(std::string(start_at_8).rfind(']'), 1,
                                        R"(, {"at": 3, "call": "TrainComplete/Train:Driver.FinishUp", "args": ["Win"]}])"),
        8);
    EXPECT_TRUE(engine.find("TrainComplete/WinScreen")->active_self());
    EXPECT_EQ(engine.prefs().get_int("QuorlexWinSandbox"), 1);
    // The key carries the build index less one: a scene with index 5 is stored under
    // QuorlexScene4.
    EXPECT_EQ(engine.prefs().get_int("QuorlexScene" + std::to_string(engine.build_index() - 1)), 1);
    EXPECT_LT(engine.time().scale(), 1);

    // The second half needs a fresh scene, so the pickups have to be cleared again and driver
    // looked up anew: the old pointer belongs to the scene before. Erasing the store removes the
    // win, so that any entry found at the end must come from the loss.
    ASSERT_TRUE(engine.load_scene_now("Sandbox"));
    without_pickups();
    engine.prefs().erase_all();
    driver = engine.find("TrainComplete/Train")->get_component<Driver>();
    run(R"([{"at": 1, "call": "TrainComplete/Train:Driver.FinishUp", "args": ["Lose"]}])", 7);
    EXPECT_TRUE(engine.find("TrainComplete/LoseScreen")->active_self());
    EXPECT_FALSE(engine.find("TrainComplete/WinScreen")->active_self());
    EXPECT_TRUE(engine.prefs().entries().empty());
}

}  // namespace
}  // namespace qx
