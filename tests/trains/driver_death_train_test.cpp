// Enemy trains and road vehicles.
#include "trains/driver_death_train.hpp"
#include "trains/driver.hpp"

#include "foundation/literals.hpp"
#include "train_rig.hpp"

namespace qx {
namespace {

using testing::make_rig;

// Runs enemy trains and road vehicles through the same DriverDeathTrain component. Only the
// locomotive's tag tells them apart.
class EnemyTrain : public testing::TestWorld {
protected:
    testing::Rig<DriverDeathTrain> rig(std::vector<float> gaps = {}, float speed = 5, std::string_view tag = tags::DeathTrain) {
        return make_rig<DriverDeathTrain>(engine, tag, gaps, speed, tags::DeathWagon);
    }
};

TEST_F(EnemyTrain, AcceleratesOnceToItsTopSpeed) {
    auto r = rig({}, 0);
    r.train->Accelerate = true;
    r.train->topSpeed = 12;
    frames(1);  // start
    int steps = 0;
    // The limit of 500 keeps a train that never reaches its top speed from hanging the test.
    while (r.train->Accelerate && steps < 500) {
        frames(1);
        ++steps;
    }
    EXPECT_NEAR(steps, 120, 2) << "0.1 per step up to 11.9, then exactly 12";
    // Compared exactly, because the last step must land on topSpeed itself and not on a sum of
    // rounded tenths.
    EXPECT_EQ(r.train->trainspeed, 12);
    frames(10);
    EXPECT_EQ(r.train->trainspeed, 12);
}

TEST_F(EnemyTrain, TurnsBackOnMeetingAnotherEnemyTrainButARoadVehicleDoesNot) {
    auto train = rig({}, 5);
    auto car = rig({}, 3, tags::DeathCar);
    GameObject& other = engine.create_object("OtherLoco");
    other.set_tag(tags::DeathTrain);
    auto* c = other.add_component<SphereCollider>();
    GameObject& wagon = engine.create_object("OtherWagon");
    wagon.set_tag(tags::DeathWagon);
    auto* w = wagon.add_component<SphereCollider>();
    // The handler is called directly, so no bodies have to collide. Each meeting flips the sign of
    // the speed, whether with a locomotive or a wagon: 5 becomes -5, then 5 again.
    train.train->on_trigger_enter(*c);
    EXPECT_EQ(train.train->trainspeed, -5);
    train.train->on_trigger_enter(*w);
    EXPECT_EQ(train.train->trainspeed, 5);
    car.train->on_trigger_enter(*c);
    EXPECT_EQ(car.train->trainspeed, 3);
}

TEST_F(EnemyTrain, AWagonFallingBelowMinusFiftyDestroysTheLocomotive) {
    auto r = rig({6});
    frames(1);
    // The Ref turns false once the locomotive is destroyed, whereas the raw pointer in the rig
    // would give no sign of it.
    Ref<GameObject> loco(r.loco);
    r.wagons[0]->get_component<Rigidbody>()->set_position({0, -51, -6});
    frames(2);
    EXPECT_FALSE(loco);
}

TEST_F(EnemyTrain, FrozenTrainStandsAndKeepsItsEngineSound) {
    auto r = rig({6}, 8);
    frames(5);
    float pitch = r.loco->get_component<AudioSource>()->pitch();
    glm::vec3 at = r.loco->transform().position();
    r.train->cutGUI = true;
    frames(20);
    EXPECT_EQ(r.loco->transform().position(), at);
    EXPECT_EQ(r.loco->get_component<AudioSource>()->pitch(), pitch);
    // The pitch is 0.05 per unit of speed, so 8 gives 0.4, and it must hold although the train no
    // longer moves.
    EXPECT_NEAR(pitch, 0.4f, 1e-5);
}

TEST_F(EnemyTrain, WagonsFollowAndJumpAtTwiceTheGap) {
    auto r = rig({6, 13}, 5);
    frames(2);
    EXPECT_LT(glm::distance(r.wagons[1]->transform().position(), r.wagons[0]->transform().position()), 0.2f)
        << "13 m is past twice the gap of 6";
    // The distance is scaled by 1 + gap * gain, capped at 2: a gap of 11 gives 2.1 and so 2, and a
    // gap of 8 gives 1.8. Since 11 is below twice 6, there is no jump.
    GapCorrection c = correct_gap(11, 6, 0.1f, 1, 2.0f);
    EXPECT_NEAR(c.distance, 2, 1e-5);
    EXPECT_FALSE(c.jump);
    EXPECT_NEAR(correct_gap(8, 6, 0.1f, 1, 2.0f).distance, 1.8f, 1e-5);
}

}  // namespace
}  // namespace qx
