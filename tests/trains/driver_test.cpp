// The player's train: speed control, braking, sound and smoke, and the wagon chain.
#include "trains/driver.hpp"

#include <cmath>

#include "platform/math.hpp"
#include "train_rig.hpp"
#include "trains/train_rotational_corrector.hpp"

namespace qx {
namespace {

using testing::make_rig;

class DriverTest : public testing::TestWorld {
protected:
    // Without gaps the rig is a locomotive alone.
    testing::Rig<Driver> rig(std::vector<float> gaps = {}, float speed = 5) {
        return make_rig<Driver>(engine, "GoodTrain", gaps, speed, "Trailer");
    }
    // One physics step per frame at 0.02 s.
    void steps(int n) { frames(n); }
};

TEST_F(DriverTest, SpeedControlHasADeadBandAndWaitsForTheStart) {
    auto r = rig();
    Driver& d = *r.train;
    frames(1);
    d.SpeedSlider(8);
    EXPECT_FLOAT_EQ(d.trainspeed, 5) << "ignored before the start button";
    d.GogoStart();
    EXPECT_FLOAT_EQ(d.trainspeed, 0);
    // The band is closed at both ends: exactly 2 and -2 still give 0, while 2.01 passes unchanged.
    // The case of 8 has to stay last, because the check after the end expects that speed to
    // remain.
    const std::pair<float, float> cases[] = {{1.5f, 0}, {-1.9f, 0}, {-2.5f, -2.5f}, {2, 0}, {-2, 0}, {2.01f, 2.01f}, {8, 8}};
    for (auto [in, out] : cases) {
        d.SpeedSlider(in);
        EXPECT_FLOAT_EQ(d.trainspeed, out) << in;
    }
    // No frame runs between these calls, so the speed has not begun to die away and must still be
    // exactly 8.
    d.FinishUp("Nothing");
    d.SpeedSlider(3);
    EXPECT_FLOAT_EQ(d.trainspeed, 8) << "ignored after the end";
}

TEST_F(DriverTest, PauseStopsAtOnceAndHandsBackTheControlAfterTwoSeconds) {
    auto r = rig();
    Driver& d = *r.train;
    frames(1);
    d.GogoStart();
    d.SpeedSlider(6);
    d.Pause();
    EXPECT_FLOAT_EQ(d.trainspeed, 0);
    EXPECT_FALSE(d.operate);
    // At 0.02 s a frame, 99 frames are 1.98 s, just short of the hold; the next one completes the
    // 2 s.
    frames(99);
    EXPECT_FALSE(d.operate);
    frames(1);
    EXPECT_TRUE(d.operate);
    EXPECT_FLOAT_EQ(d.trainspeed, 0) << "the speed stays 0 until the control moves";

    // A hold that the end of the level overtakes does not hand the control back.
    d.Pause();
    // The level ends 1 s into the hold, and the 100 frames that follow carry on past the moment at
    // which the hold would have handed the control back.
    frames(50);
    d.FinishUp("Lose");
    frames(100);
    EXPECT_FALSE(d.operate);
    d.SpeedSlider(6);
    EXPECT_FLOAT_EQ(d.trainspeed, 0);
}

// Each physics step changes the speed by 0.1: 0.35 falls to 0.25, 0.15 and 0.05 and then rests
// there. A negative speed rises instead, so -0.05 crosses zero to 0.05 and never settles at 0.
TEST_F(DriverTest, BrakingCreepsBelowATenthInsteadOfStopping) {
    struct Case {
        float start;
        std::vector<float> after;  // speed after each physics step
    };
    const Case cases[] = {{0.35f, {0.25f, 0.15f, 0.05f, 0.05f, 0.05f}}, {-0.05f, {0.05f, 0.05f}}, {-0.35f, {-0.25f, -0.15f, -0.05f, 0.05f}}};
    for (const Case& c : cases) {
        auto r = rig();
        frames(1);
        r.train->trainspeed = c.start;
        r.train->cutGUI = true;
        for (float expected : c.after) {
            steps(1);
            EXPECT_NEAR(r.train->trainspeed, expected, 1e-5) << "from " << c.start;
        }
        // Each case builds its own train, so the last one has to go first.
        engine.destroy(*r.loco);
        frames(1);
    }
}

TEST_F(DriverTest, SoundSmokeAndTimeFollowTheSpeed) {
    auto r = rig();
    Driver& d = *r.train;
    auto* source = r.loco->get_component<AudioSource>();
    auto* smoke = r.loco->get_component<ParticleSystem>();
    frames(1);
    // Pitch and volume depend on the size of the speed and not on its sign: 3 and -3 both give
    // 0.15. The backward speed comes last because the check of SpeedInversion after the loop
    // expects its negative sign.
    for (float v : {3.0f, -3.0f}) {
        d.trainspeed = v;
        steps(1);
        EXPECT_NEAR(source->pitch(), 0.15f, 1e-6) << v;
        EXPECT_NEAR(source->volume(), 0.15f, 1e-6) << v;
    }
    EXPECT_FLOAT_EQ(d.SpeedInversion, -0.1f);
    d.trainspeed = 10;
    steps(1);
    EXPECT_NEAR(smoke->rate_over_time, 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(d.InstaTime, 0.8f);
    // At rest the smoke stops through its rate alone, with emission left enabled, and InstaTime,
    // 0.8 at speed 10, becomes infinite. Code that uses it must cope with that.
    d.trainspeed = 0;
    steps(1);
    EXPECT_EQ(smoke->rate_over_time, 0);
    EXPECT_TRUE(std::isinf(d.InstaTime));
    EXPECT_TRUE(smoke->emission_enabled);
}

// The factors follow from gap times gain. A wagon too far back gets 1 plus the product, at most 2:
// a gap of 7 at 0.1 gives 1.7, and 15 gives 2 instead of 2.5. One too close gets 1 minus it: 5 at
// 0.1 gives 0.5. Running backwards the gain is negative, which swaps the effects: 8 gives 0.2 and
// 5 gives 1.5.
TEST_F(DriverTest, GapCorrectionFactors) {
    struct Case {
        float gap, inversion, factor;
        bool jump;
    };
    // InitialGap 6: strictly above 6.6 catches up, strictly below 5.4 falls back, above 15 jumps.
    const Case cases[] = {
        {6.6f, 0.1f, 1, false}, {6, 0.1f, 1, false},  {5.4f, 0.1f, 1, false}, {7, 0.1f, 1.7f, false},
        {20, 0.1f, 2, true},    {15, 0.1f, 2, false}, {15.01f, 0.1f, 2, true}, {5, 0.1f, 0.5f, false},
        {8, -0.1f, 0.2f, false}, {5, -0.1f, 1.5f, false},
    };
    for (const Case& c : cases) {
        GapCorrection g = correct_gap(c.gap, 6, c.inversion, 1.0f, 2.5f);
        EXPECT_NEAR(g.distance, c.factor, 1e-5) << "gap " << c.gap << " gain " << c.inversion;
        EXPECT_EQ(g.jump, c.jump) << "gap " << c.gap;
    }
}

TEST_F(DriverTest, WagonsCloseUpAndAFarOneJumpsOnTheBodyInFront) {
    auto r = rig({6, 12, 20});
    Driver& d = *r.train;
    frames(2);
    glm::vec3 w2 = r.wagons[2]->transform().position();
    glm::vec3 w1 = r.wagons[1]->transform().position();
    EXPECT_LT(glm::distance(w2, w1), 0.2f) << "20 m behind is past 2.5 gaps: it jumps onto the body in front";
    seconds(10);
    EXPECT_NEAR(d.GapsPositive[0], 6, 0.6f);
    EXPECT_NEAR(d.GapsPositive[1], 6, 0.6f) << "12 m behind closes up to its gap";
    // The full distance would be 50 m; 40 shows that the locomotive runs on while the wagons close
    // up.
    EXPECT_GT(r.loco->transform().position().z, 40) << "5 m/s for 10 s";
}

TEST_F(DriverTest, AWagonJumpsOnlyPastTwoAndAHalfGaps) {
    // 13 m behind is past twice the gap (where an enemy wagon would jump) but not 2.5 times.
    auto r = rig({6, 13, 16});
    frames(2);  // start, then one physics step
    EXPECT_GT(glm::distance(r.wagons[1]->transform().position(), r.wagons[0]->transform().position()), 12)
        << "13 m behind catches up without jumping";
    EXPECT_LT(glm::distance(r.wagons[2]->transform().position(), r.wagons[1]->transform().position()), 0.2f)
        << "16 m behind jumps onto the body in front";
}

TEST_F(DriverTest, TrainWithoutALocomotiveBodyIsNamedOnceAndStands) {
    // Built by hand and not with make_rig, so that nothing is put into TrailersPositive. Five
    // frames with a single error show that the message is not repeated, since the driver switches
    // itself off.
    GameObject& loco = testing::build(engine, "Loco", {}, [](GameObject& g) {
        g.set_tag("GoodTrain");
        g.add_component<AudioSource>();
        auto* d = g.add_component<Driver>();
        d->SmokeParticles = Ref<ParticleSystem>(g.add_component<ParticleSystem>());
    });
    frames(5);
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(logged_containing("Loco: Driver.start: TrailersPositive has no locomotive body"));
    EXPECT_FALSE(loco.get_component<Driver>()->enabled());
}

TEST_F(DriverTest, RunningBackwardsKeepsTheWagonsAtTheirGaps) {
    auto r = rig({6, 6});
    frames(1);
    r.train->trainspeed = -4;
    seconds(10);
    // Ten seconds at speed 4 make 40 m backwards; 35 leaves a margin.
    EXPECT_LT(r.loco->transform().position().z, -35);
    EXPECT_NEAR(r.train->GapsPositive[0], 6, 0.6f);
    EXPECT_NEAR(r.train->GapsPositive[1], 6, 0.6f);
}

TEST_F(DriverTest, DestroyedMiddleWagonLeavesBothListsAndTheNextClosesUp) {
    auto r = rig({6, 6, 6});
    frames(5);
    // Taking out the middle wagon leaves a gap of about 12 m, under the 15 m at which a wagon
    // jumps, so the last one has to close up by running faster.
    engine.destroy(*r.wagons[1]);
    frames(2);
    ASSERT_EQ(r.train->TrailersPositive.size(), 3u);
    EXPECT_EQ(r.train->GapsPositive.size(), 2u);
    // Index 2 now holds the body that was at 3, because the locomotive is at 0; there is one gap
    // fewer than there are bodies.
    EXPECT_EQ(r.train->TrailersPositive[2].get(), r.wagons[2]->get_component<Rigidbody>());
    seconds(10);
    EXPECT_NEAR(r.train->GapsPositive[1], 6, 0.6f) << "the wagon behind closed the gap";
}

// Each step a wagon's upright keeper sets its object upright and the chain drags its body on.
// The driver's step runs after the keepers' once it has been switched off and on again (a trip of
// the train robot does that): a rolled wagon must still come upright, not roll on its rail for good.
TEST_F(DriverTest, RolledWagonsComeUprightWhicheverStepsFirstTheChainOrTheirKeepers) {
    for (bool driver_switched_off_and_on : {false, true}) {
        auto r = rig({6, 6});
        for (GameObject* w : r.wagons) w->add_component<TrainRotationalCorrector>();
        frames(1);
        if (driver_switched_off_and_on) {
            r.train->set_enabled(false);
            // The frame in between lets the engine run once without the driver, so that switching
            // it on again puts its step behind those of the keepers.
            frames(1);
            r.train->set_enabled(true);
        }
        // The roll is given to the body, not to the object's transform, so it is the body that has
        // to be brought upright.
        for (GameObject* w : r.wagons) w->get_component<Rigidbody>()->set_rotation(from_euler({0, 0, 30}));
        frames(3);
        for (GameObject* w : r.wagons) {
            // An angle just under a full turn counts as nearly upright: remainder turns 359.995
            // into -0.005.
            EXPECT_NEAR(std::remainder(w->transform().euler_angles().z, 360.0f), 0, 0.01f)
                << w->name << (driver_switched_off_and_on ? ", the driver switched off and on" : "");
        }
        // Guards against a pass in which the wagons come upright only because the train stands
        // still.
        EXPECT_GT(r.loco->transform().position().z, 0.2f) << "the train ran on";
        for (GameObject* w : r.wagons) engine.destroy(*w);
        engine.destroy(*r.loco);
        frames(1);
    }
}

TEST_F(DriverTest, SingleBodyTrainMovesWithoutGapWork) {
    auto r = rig();
    frames(1);
    r.train->trainspeed = 10;
    seconds(1);
    // One physics step at speed 10 covers 0.2 m, so the tolerance of 0.3 allows for one step more
    // or less.
    EXPECT_NEAR(r.loco->transform().position().z, 10, 0.3f);
    EXPECT_EQ(r.train->PosNo, 1);
}

TEST_F(DriverTest, AfterTheEndTheSpeedDiesAwayPerFrame) {
    auto r = rig();
    frames(1);
    r.train->trainspeed = 10;
    r.train->FinishUp("Nothing");
    frames(1);
    // One frame takes off a twentieth of the speed: 10 becomes 9.5.
    EXPECT_NEAR(r.train->trainspeed, 9.5f, 1e-4);
    frames(200);
    // Losing a twentieth every frame to the end would leave about 0.0003 after 201 frames. The two
    // bounds, 0.19 and 0.211, therefore demand that the fall stops near 0.2 and the train creeps
    // on.
    EXPECT_NEAR(r.train->trainspeed, 0.2f, 0.011f);
    EXPECT_GT(r.train->trainspeed, 0.19f);
    EXPECT_EQ(engine.time().scale(), 1) << "no sequence for an unknown condition";
}

}  // namespace
}  // namespace qx
