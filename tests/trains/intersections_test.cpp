// Crossings, wait zones, upright keeping and wall running.
#include "foundation/literals.hpp"
#include "train_rig.hpp"
#include "trains/deactivate_rotational_corrector.hpp"
#include "trains/driver_death_train.hpp"
#include "trains/intersection_control.hpp"
#include "trains/intersection_wait_zone.hpp"
#include "trains/re_orientation.hpp"
#include "trains/select_wagon.hpp"
#include "trains/train_rotational_corrector.hpp"

namespace qx {
namespace {

// Checks train components mostly by calling their trigger handlers directly with a tagged
// collider, so no physics contact has to be staged. State travels from a crossing's control to its
// wait zone and from there to the speed of the vehicle handed in, while other zones change a
// train's roll corrector or its constant force. What a handler does can be read straight after the
// call, but roll correction and wagon selection need frames to run first.
class Intersections : public testing::TestWorld {
protected:
    Collider& tagged(std::string name, std::string_view tag) {
        GameObject& go = object(std::move(name));
        go.set_tag(tag);
        return *go.add_component<BoxCollider>();
    }
};

TEST_F(Intersections, VehicleBrakesToAStandWhileATrainIsOnTheCrossingThenSpeedsUpToTen) {
    GameObject& crossing = object("Crossing");
    auto* control = crossing.add_component<IntersectionControl>();
    auto* zone = object("Zone").add_component<IntersectionWaitZone>();
    // This list is the link the test makes between control and zone, so it has to be filled before
    // the train enters.
    control->WaitZones = {Ref<IntersectionWaitZone>(zone)};
    Collider& car = tagged("Car", tags::DeathCar);
    auto* driver = car.game_object().add_component<DriverDeathTrain>();
    driver->trainspeed = 2;
    Collider& train = tagged("Train", tags::DeathTrain);

    control->on_trigger_enter(train);
    EXPECT_TRUE(zone->Decelerate);
    int steps = 0;
    // The cap of 1000 turns a vehicle that never stops into a failed step count below instead of
    // an endless loop.
    while (driver->trainspeed > 0 && steps < 1000) {
        zone->on_trigger_stay(car);
        ++steps;
    }
    // 2 / 0.005 = 400 steps in exact arithmetic less the last one that zeroes a speed of 0.01;
    // in 32-bit floats 0.01 comes out a hair above 0.01 and takes one more small step.
    EXPECT_GE(steps, 398);
    EXPECT_LE(steps, 400);
    EXPECT_EQ(driver->trainspeed, 0);

    control->on_trigger_exit(train);
    EXPECT_TRUE(zone->Accelerate);
    EXPECT_FALSE(zone->Decelerate);
    steps = 0;
    while (driver->trainspeed < 10 && steps < 5000) {
        zone->on_trigger_stay(car);
        ++steps;
    }
    // Speeding up also goes by 0.005 a step, so 0 to 10 takes 10 / 0.005 = 2000 steps; the margin
    // of 5 absorbs rounding summed over that many float additions.
    EXPECT_NEAR(steps, 2000, 5);
    zone->on_trigger_stay(car);
    EXPECT_EQ(driver->trainspeed, 10) << "held at exactly 10";

    // A brake that just subtracts would drive -3 further from 0, so a negative speed is a case of
    // its own.
    driver->trainspeed = -3;
    control->on_trigger_enter(train);
    zone->on_trigger_stay(car);
    EXPECT_EQ(driver->trainspeed, 0) << "a vehicle running backwards stops at once";
    // The zone is still braking here, so the speed stays at 6 because of the DeathTrain tag and
    // not because the zone is idle.
    auto* enemy = train.game_object().add_component<DriverDeathTrain>();
    enemy->trainspeed = 6;
    zone->on_trigger_stay(train);
    EXPECT_EQ(enemy->trainspeed, 6) << "only road vehicles wait";
}

TEST_F(Intersections, CorrectionFreeZoneSpeedsEnemyTrainsAndFreesTheirRoll) {
    auto* zone = object("Zone").add_component<DeactivateRotationalCorrector>();
    struct Case {
        float before, inside, after;
    };
    // The cases cover both directions and a standing train: the sign is kept, and 0 stays 0 both
    // inside and after. Leaving does not restore the old speed, since 5 becomes 24 inside and 8
    // afterwards.
    for (Case c : {Case{-5, -24, -8}, Case{5, 24, 8}, Case{0, 0, 0}}) {
        // Each case gets its own locomotive, so no speed or corrector state carries over, while
        // the zone is shared.
        GameObject& loco = testing::build(engine, "Loco", {}, [&](GameObject& g) {
            g.set_tag(tags::DeathTrain);
            g.add_component<Rigidbody>();  // uses gravity
            g.add_component<BoxCollider>();
            g.add_component<TrainRotationalCorrector>();
            g.add_component<DriverDeathTrain>()->trainspeed = c.before;
        });
        Collider& col = *loco.get_component<BoxCollider>();
        zone->on_trigger_enter(col);
        EXPECT_EQ(loco.get_component<DriverDeathTrain>()->trainspeed, c.inside);
        EXPECT_FALSE(loco.get_component<TrainRotationalCorrector>()->enabled());
        zone->on_trigger_exit(col);
        EXPECT_EQ(loco.get_component<DriverDeathTrain>()->trainspeed, c.after);
        EXPECT_TRUE(loco.get_component<TrainRotationalCorrector>()->enabled());
    }
}

TEST_F(Intersections, RollIsForcedEveryStepAndZonesSwitchTheMode) {
    GameObject& body = testing::build(engine, "Body", {}, [&](GameObject& g) {
        auto* c = g.add_component<TrainRotationalCorrector>();
        c->AntiGravMode = true;
        c->xMode = true;
        g.add_component<BoxCollider>();
        g.add_component<ConstantForce>();
    });
    // The starting roll of 5 must be replaced while pitch 10 and yaw 30 survive, which shows that
    // the corrector writes one axis. A roll of -90 reads back as 270.
    body.transform().set_euler_angles({10, 30, 5});
    frames(2);
    glm::vec3 e = body.transform().euler_angles();
    EXPECT_NEAR(e.z, 270, 0.01f) << "rolled to -90";
    EXPECT_NEAR(e.y, 30, 0.01f);
    EXPECT_NEAR(e.x, 10, 0.01f);

    auto* none = object("Plain").add_component<ReOrientation>();
    none->on_trigger_enter(*body.get_component<BoxCollider>());
    frames(1);
    EXPECT_NEAR(body.transform().euler_angles().z, 270, 0.01f) << "a zone with no mode changes nothing";
    EXPECT_EQ(body.get_component<ConstantForce>()->force, glm::vec3(0));

    auto* upright = object("Upright").add_component<ReOrientation>();
    upright->normalMode = true;
    upright->xMode = true;
    // The force is set within this call, so it is checked before a frame runs; the roll needs the
    // frame further down.
    upright->on_trigger_enter(*body.get_component<BoxCollider>());
    EXPECT_EQ(body.get_component<ConstantForce>()->force, glm::vec3(0, -1000, 0));
    auto* c = body.get_component<TrainRotationalCorrector>();
    EXPECT_TRUE(c->normalMode);
    // The body's xMode goes from true to false although the zone's own xMode is true. AntiGravMode
    // stays on beside normalMode, and the roll of 0 after the next frame shows that normalMode
    // wins.
    EXPECT_FALSE(c->xMode);
    EXPECT_TRUE(c->AntiGravMode);
    frames(1);
    // A roll just under a full turn has to count as near 0: 359.995 + 180 = 539.995, modulo 360
    // gives 179.995, and less 180 leaves -0.005.
    EXPECT_NEAR(std::fmod(body.transform().euler_angles().z + 180, 360) - 180, 0, 0.01f);

    body.transform().set_euler_angles({20, 120, 40});  // turned by something else between steps
    frames(1);
    e = body.transform().euler_angles();
    EXPECT_NEAR(e.x, 20, 0.01f);
    EXPECT_NEAR(e.y, 120, 0.01f);
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 0.01f);
}

TEST_F(Intersections, SelectWagonKeepsOneModelAndNamesAnEmptyList) {
    std::vector<GameObject*> models;
    GameObject& wagon = testing::build(engine, "Wagon", {}, [&](GameObject& g) {
        auto* s = g.add_component<SelectWagon>();
        for (int i = 0; i < 3; ++i) {
            // The models are also kept outside the component, so the test can count the active
            // ones without relying on what SelectWagon stores.
            models.push_back(&object("Model" + std::to_string(i), &g.transform()));
            s->wagons.emplace_back(models.back());
        }
    });
    testing::build(engine, "Bare", {}, [](GameObject& g) { g.add_component<SelectWagon>(); });
    frames(1);
    int shown = 0;
    // Each bool adds 0 or 1, so the sum is the number of visible models. Which one is chosen is
    // left open.
    for (GameObject* m : models) shown += m->active_self();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(wagon.get_component<SelectWagon>()->wagon->active_self());
    EXPECT_TRUE(logged("Bare: SelectWagon.start: missing wagons[0]: the list has 0 entries"));
}

}  // namespace
}  // namespace qx
