// Buffer stops: a train that runs into one stands, unharmed, and can only back out.
#include "trains/buffer_stop.hpp"

#include "foundation/literals.hpp"
#include "train_rig.hpp"
#include "trains/driver.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {
namespace {

class BufferStops : public testing::TestWorld {
protected:
    // A buffer at z whose beam faces the track coming from the other side of facing.
    GameObject& buffer(float z, float heading) {
        // A trigger reports an overlap but does not push, so the stop has to come from BufferStop
        // and not from a collision.
        return testing::build(engine, "BufferStop", {0, 0, z}, [&](GameObject& g) {
            g.transform().set_euler_angles({0, heading, 0});
            auto* box = g.add_component<BoxCollider>();
            box->is_trigger = true;
            box->size = {2, 2, 1.6f};
            g.add_component<BufferStop>();
        });
    }
    // Gives the z of the body's origin, not of its nose, which is why the tests allow 1.5 m
    // between it and the buffer.
    float front(GameObject& body) { return body.transform().position().z; }
};

// Unhindered, 6 s at speed 8 would take the train to 48 m, well past the buffer at 30.
TEST_F(BufferStops, ThePlayersTrainStopsAndCanOnlyBackOut) {
    auto r = testing::make_rig<Driver>(engine, tags::GoodTrain, {6, 6}, 5, tags::Trailer);
    buffer(30, 0);
    frames(1);
    r.train->GogoStart();
    r.train->SpeedSlider(8);
    seconds(6);
    EXPECT_EQ(r.train->trainspeed, 0);
    const float stopped = front(*r.loco);
    EXPECT_LT(stopped, 30 - 1.5f) << "its nose stops at the beam";
    EXPECT_GT(stopped, 27);
    EXPECT_FALSE(engine.log().contains("Lost")) << "not a loss";

    r.train->SpeedSlider(8);
    EXPECT_EQ(r.train->trainspeed, 0) << "the speed control cannot push it further";
    seconds(1);
    EXPECT_NEAR(front(*r.loco), stopped, 1e-3f);
    r.train->SpeedSlider(-4);
    EXPECT_EQ(r.train->trainspeed, -4) << "but backs it out";
    seconds(2);
    // Two seconds at speed 4 make 8 m; 5 leaves a margin.
    EXPECT_LT(front(*r.loco), stopped - 5);
    r.train->SpeedSlider(6);
    EXPECT_EQ(r.train->trainspeed, 6) << "free again once clear of the buffer";
}

// The last wagon starts 12 m behind the locomotive, so it meets the buffer at -30 after about 18
// m, well within the 30 m that 6 s at speed 5 allow.
TEST_F(BufferStops, BackingIntoABufferStopsTheTrainByItsLastWagon) {
    auto r = testing::make_rig<Driver>(engine, tags::GoodTrain, {6, 6}, 5, tags::Trailer);
    buffer(-30, 180);
    frames(1);
    r.train->GogoStart();
    r.train->SpeedSlider(-5);
    seconds(6);
    EXPECT_EQ(r.train->trainspeed, 0);
    EXPECT_GT(front(*r.wagons[1]), -30 + 1.5f);
    r.train->SpeedSlider(-5);
    EXPECT_EQ(r.train->trainspeed, 0);
    r.train->SpeedSlider(5);
    EXPECT_EQ(r.train->trainspeed, 5);
}

// The 400 frames last 8 s. At speed 5 the train needs less than 4 s to reach the buffer, which
// leaves time to come back past its starting point. Only the sign of its speed changes.
TEST_F(BufferStops, AnEnemyTrainTurnsBack) {
    auto enemy = testing::make_rig<DriverDeathTrain>(engine, tags::DeathTrain, {6}, 5, tags::DeathWagon);
    buffer(20, 0);
    float furthest = 0;
    for (int f = 0; f < 400; ++f) {
        frames(1);
        furthest = std::max(furthest, front(*enemy.loco));
    }
    EXPECT_EQ(enemy.train->trainspeed, -5);
    EXPECT_LT(furthest, 20);
    EXPECT_LT(front(*enemy.loco), 0) << "and runs away the other way";
}

}  // namespace
}  // namespace qx
