// Crashes into enemy vehicles and the ground.
#include "level/collision_death_train.hpp"
#include "level/terrain_collision.hpp"

#include "foundation/object_pooler.hpp"
#include "platform/prefs.hpp"
#include "hazard_rig.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {
namespace {

using testing::build;

// Crashes hangs a trigger box on the player's locomotive and brings enemy vehicles to it, while
// Ground drops bodies onto a terrain box. Both fixtures build their scene in the constructor, and
// a test adds its own objects and then steps the engine, since collisions are only found while
// frames run. Outcomes are read back from the log, where a lost level leaves the line "Lost", and
// from which objects, bodies and sounds are still on. A setting that must be in place at startup
// is made before the first frame.
class Crashes : public testing::TestWorld {
protected:
    Crashes() {
        p = testing::make_player_train(engine, {6, 6}, 5);
        // An inactive template: the crash is expected to put a copy named "CrashEffect(Clone)"
        // under the sensor.
        GameObject& effect = object("CrashEffect");
        effect.set_active(false);
        sensor = &build(engine, "CrashSensor", {}, [&](GameObject& g) {
            auto* box = g.add_component<BoxCollider>();
            box->is_trigger = true;
            box->center = {0, 0, 2.5f};  // just ahead of the locomotive's nose
            // One unit deep around z = 2.5, so the trigger covers z from 2 to 3 in the
            // locomotive's own space and moves along with it.
            box->size = {1.6f, 1, 1};
            crash = g.add_component<CollisionDeathTrain>();
            crash->CrashParticles = &effect;
        }, &p.loco->transform());
    }
    // An enemy train of one wagon whose locomotive stands at z, facing the player's train.
    testing::Rig<DriverDeathTrain> enemy_ahead(float z, float speed) {
        GameObject& root = object("EnemyTrain");
        auto rig = testing::make_rig<DriverDeathTrain>(engine, tags::DeathTrain, {6}, speed, tags::DeathWagon);
        // Both parts are attached while the root still stands at the origin, so the later move and
        // half turn carry the train as one. With z = 40 the locomotive ends at 40 and its wagon, 6
        // behind it, at 46.
        rig.loco->transform().set_parent(&root.transform(), false);
        rig.wagons[0]->transform().set_parent(&root.transform(), false);
        root.transform().set_position({0, 0, z});
        root.transform().set_euler_angles({0, 180, 0});
        return rig;
    }
    // Counts the lines that read exactly "Lost", so a crash reported twice shows up as 2 and not
    // just as a loss.
    int losses() const {
        int n = 0;
        for (const LogLine& l : engine.log().lines()) n += l.text == "Lost";
        return n;
    }

    testing::PlayerTrain p;
    GameObject* sensor = nullptr;
    CollisionDeathTrain* crash = nullptr;
};

TEST_F(Crashes, RunningHeadOnIntoAnEnemyTrainLosesTheLevel) {
    // Both trains run at 5, so the 40 between them closes at 10 a second: after 3.5 s the two
    // locomotives' origins are 5 apart.
    auto enemy = enemy_ahead(40, 5);
    // The tower and the gun get nothing but a tag, so the loss has to switch them off by tag and
    // not by contact.
    GameObject& tower = object("Tower");
    tower.set_tag(tags::WeaponsTargetBad);
    GameObject& gun = object("EnemyGun");
    gun.set_tag(tags::AimGunBad);
    frames(1);
    ASSERT_EQ(crash->driverDeathTrains.size(), 1u);
    ASSERT_TRUE(crash->AudioDeath);

    // Taken before the crash because the reference turns false once the body is destroyed, which a
    // plain pointer could not show.
    Ref<Rigidbody> enemy_body(enemy.loco->get_component<Rigidbody>());
    seconds(4);  // the noses meet after about 3.5 s
    EXPECT_EQ(losses(), 1) << "one crash, one loss";
    EXPECT_FALSE(enemy_body) << "the enemy locomotive's body is gone";
    EXPECT_TRUE(enemy.loco->active_self()) << "its object stays";
    EXPECT_TRUE(enemy.train->cutGUI);
    for (const Ref<Rigidbody>& b : p.driver->TrailersPositive) EXPECT_FALSE(b->use_gravity);
    EXPECT_TRUE(p.crash_sound->enabled());
    EXPECT_TRUE(p.crash_sound->is_playing());
    EXPECT_NE(sensor->transform().find("CrashEffect(Clone)"), nullptr) << "the crash effect sits on the locomotive";
    EXPECT_FALSE(tower.active_self());
    EXPECT_FALSE(gun.active_self());
    EXPECT_FALSE(p.driver->operate);
    // The lose screen comes later than the loss itself, so the sequence needs time to run out
    // before it is checked.
    seconds(5.2f);
    EXPECT_TRUE(engine.find("TrainComplete/LoseScreen")->active_self());
    EXPECT_TRUE(engine.prefs().entries().empty()) << "nothing stored as won";
}

TEST_F(Crashes, OnlyEnemyVehiclesInFrontOfTheLocomotiveCount) {
    struct Case {
        std::string_view tag;
        float z;  // where the vehicle stands: 3 is in front of the nose, -12 at the last wagon
        bool lost;
    };
    // The two DeathTrain rows differ only in position, and the rows at z = 3 differ only in tag,
    // so each condition is tested by itself.
    const Case cases[] = {
        {tags::DeathTrain, 3, true},      {tags::DeathWagon, 3, true}, {tags::DeathWagon_first, 3, true},
        {tags::DeathCar, 3, true},        {tags::DeathTrain, -12, false}, {tags::Untagged, 3, false},
        {tags::WeaponsTargetBad, 3, false},
    };
    frames(1);
    for (const Case& c : cases) {
        // The same sensor serves all the rows and must report a new loss each time, so the count
        // has to start from 0 again.
        engine.log().clear();
        GameObject& parent = object("Road");
        GameObject& v = testing::vehicle(engine, "Vehicle", c.tag, {0, 0, c.z}, &parent.transform());
        frames(2);
        EXPECT_EQ(losses(), c.lost ? 1 : 0) << c.tag << " at " << c.z;
        if (c.tag == tags::DeathCar) EXPECT_EQ(v.transform().parent(), nullptr) << "a road vehicle leaves its parent";
        else EXPECT_EQ(v.transform().parent(), &parent.transform());
        engine.destroy(parent);
        // A road vehicle has left its parent and would outlive it, so it is destroyed by itself.
        // The frame after that clears the road before the next row.
        engine.destroy(v);
        frames(1);
    }
}

TEST_F(Crashes, MissingCrashSoundAndEffectStillLoseTheLevel) {
    // Removed before the first frame, so the crash component never gets to see the sound object.
    engine.destroy(*engine.find("TrainComplete/AudioDeathManager"));
    crash->CrashParticles = nullptr;
    frames(1);
    testing::vehicle(engine, "Enemy", tags::DeathTrain, {0, 0, 3});
    frames(2);
    EXPECT_EQ(losses(), 1);
    EXPECT_EQ(errors(), 2u) << "each missing part named";
}

// Ground is a terrain box with a pool of one impact flash, which tells whether a strike was
// handled as an impact.
class Ground : public testing::TestWorld {
protected:
    Ground() {
        GameObject& ground = object("Terrain");
        ground.layer = 0;
        auto* box = ground.add_component<BoxCollider>();
        box->size = {100, 1, 100};
        // The box is 1 high and centred at -0.5, which puts its upper face at y = 0.
        ground.transform().set_position({0, -0.5f, 0});
        ground.add_component<TerrainCollision>();
        GameObject& pooler = testing::build(engine, "Pooler", {}, [](GameObject& g) {
            g.set_tag(tags::BulletPoolerObject);
            g.add_component<ObjectPooler>();
        });
        flash = &object("Flash");
        flash->set_active(false);
        pooler.get_component<ObjectPooler>()->CreatePool(pools::impactFlash, *flash, 1);
    }
    // A body that falls onto the ground from 1 m.
    GameObject& falling(std::string name, std::string_view tag) {
        // The fall of 1 m takes about 0.45 s under normal gravity, so the one second the tests
        // wait is enough to land.
        return testing::build(engine, std::move(name), {0, 1.5f, 0}, [&](GameObject& g) {
            g.set_tag(tag);
            g.add_component<Rigidbody>();
            g.add_component<BoxCollider>();
        });
    }
    // Pooled copies wait inactive under the pool object, so an active child means that a flash was
    // handed out.
    bool flashed() const {
        GameObject* pool = engine.find("Pooler/impactFlash pool");
        for (Transform* copy : pool->transform().children()) {
            if (copy->game_object().active_self()) return true;
        }
        return false;
    }
    GameObject* flash = nullptr;
};

TEST_F(Ground, TheLocomotiveStrikingTheGroundLosesTheLevel) {
    auto p = testing::make_player_train(engine, {}, 0);
    frames(1);
    Rigidbody& body = *p.loco->get_component<Rigidbody>();
    // The rig's bodies are kinematic and would hang in the air, so this one is released to fall.
    // The strike must make it kinematic again and stop it.
    body.set_kinematic(false);
    body.set_use_gravity(true);
    body.set_position({0, 1.5f, 0});
    seconds(1);
    EXPECT_TRUE(engine.log().contains("Lost"));
    EXPECT_TRUE(body.is_kinematic);
    EXPECT_EQ(body.velocity(), glm::vec3(0));
    EXPECT_TRUE(flashed());
}

TEST_F(Ground, WagonsAndEnemiesRestOnTheGroundWhileBulletsVanish) {
    GameObject& wagon = falling("Wagon", tags::Trailer);
    GameObject& enemy = falling("Enemy", tags::DeathTrain);
    seconds(1);
    EXPECT_FALSE(flashed());
    EXPECT_TRUE(wagon.active_self());
    EXPECT_TRUE(enemy.active_self());
    EXPECT_FALSE(engine.log().contains("Lost"));
    EXPECT_FALSE(wagon.get_component<Rigidbody>()->is_kinematic);

    // Dropped only after the checks above, because its flash would hide one wrongly set off by the
    // wagon or the enemy.
    GameObject& shot = falling("Shot", tags::bullet3);
    seconds(1);
    EXPECT_FALSE(shot.active_self());
    EXPECT_TRUE(flashed());
}

}  // namespace
}  // namespace qx
