// Planes: the bombing range and rhythm, the end of bombing, the delayed start and the restart
// with new hit points, and the falling and crashed wrecks.
#include "combat/bomb.hpp"
#include "combat/plane.hpp"
#include "combat/plane_crash.hpp"
#include "combat/plane_delayed_start.hpp"
#include "combat/plane_demo.hpp"
#include "combat/plane_fall.hpp"
#include "platform/math.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "weapon_rig.hpp"

namespace qx {
namespace {

// Flies planes against a marker on the train and checks when they bomb, stop, wait and return,
// then how wrecks fall and fade. No plane is handed the marker, though the tested distances are
// measured to it, so the constructor puts it in the world before any plane is built. plane() makes
// the aircraft and bombs() counts the bombs out of the pool. PlaneLives adds hit points, guns and
// a delayed start to a plane; Wrecks uses the same world for falling, crashed and display planes.
class Planes : public testing::WeaponWorld {
protected:
    Planes() {
        GameObject& train = object("TrainComplete");
        marker = &object("CenterMarker", &train.transform());
        bomb = &make_template("Bomb", [&](GameObject& t) {
            t.add_component<Rigidbody>()->use_gravity = false;
            t.add_component<SphereCollider>()->radius = 0.3f;
            auto* b = t.add_component<Bomb>();
            b->BombBody = object("Body", &t.transform());
        });
    }
    // A plane at x on the marker's level, standing still unless given a speed.
    Plane& plane(float x, float speed = 0, bool enabled = true) {
        Plane* p = nullptr;
        build("Plane", {x, 0, 0}, [&](GameObject& go) {
            go.set_tag(tags::Plane);
            p = go.add_component<Plane>();
            p->planeSpeed = speed;
            p->Bomb = *bomb;
            p->Propellor = object("Propellor", &go.transform()).transform();
            p->dropPoint = object("DropPoint", &go.transform()).transform();
            p->set_enabled(enabled);
        });
        return *p;
    }
    std::size_t bombs() const { return handed_out(pools::Bomb); }
    GameObject* marker;
    GameObject* bomb;
};

// Together with the next test this places the range limit between 38 and 39 m. The second bomb
// must come more than 0.9 and at most about 1.1 seconds after the first.
TEST_F(Planes, DropsABombASecondWhileWithinRange) {
    Plane& p = plane(38);
    frames(2);  // its first frame, then its first step
    EXPECT_EQ(bombs(), 1u) << "38 m away: at once";
    EXPECT_TRUE(p.isBombing);
    seconds(0.9f);
    EXPECT_EQ(bombs(), 1u);
    seconds(0.2f);
    EXPECT_EQ(bombs(), 2u);
    // Five instances exist though only two bombs are out.
    EXPECT_EQ(pool_size(pools::Bomb), 5u);
}

TEST_F(Planes, DropsNothingFromThirtyNineMetres) {
    Plane& p = plane(39);
    seconds(2);
    EXPECT_EQ(bombs(), 0u);
    // The plane keeps the squared distance: 39 m is stored as 1521.
    EXPECT_FLOAT_EQ(p.dSqrToTarget, 39 * 39);
    EXPECT_FALSE(p.isBombing);
}

TEST_F(Planes, OnceTheLevelEndsItFliesOnWithoutBombing) {
    Plane& p = plane(30, 10);
    frames(2);
    ASSERT_EQ(bombs(), 1u);
    // True means the bombing is over, whatever the name suggests. Without it a plane in range
    // would drop about one bomb a second over the next three seconds.
    p.canDropBombs = true;
    const glm::vec3 before = p.transform().position();
    seconds(3);
    EXPECT_EQ(bombs(), 1u);
    // At speed 10 the path is about 30 m long. Asking for 20 in a straight line leaves room for
    // turning.
    EXPECT_GT(glm::distance(p.transform().position(), before), 20) << "still flying";
}

// At 100 m nothing has been dropped, and StopBombing() then leaves the plane enabled. The next
// test shows the other case, where a drop has been made and the same call disables it.
TEST_F(Planes, StoppedBeforeItsFirstDropItFliesOn) {
    Plane& p = plane(100);
    frames(1);
    p.StopBombing();
    EXPECT_TRUE(p.enabled());
}

TEST_F(Planes, StoppedJustAfterADropItBombsAgainWhenItComesBack) {
    Plane& p = plane(20);
    seconds(0.5f);
    ASSERT_EQ(bombs(), 1u);
    p.StopBombing();
    EXPECT_FALSE(p.enabled());
    EXPECT_FALSE(p.isBombing);
    seconds(2);
    EXPECT_EQ(bombs(), 1u) << "parked";
    // Enabling starts the rhythm afresh: the bomb falls in the next frame, with no second to wait
    // out.
    p.set_enabled(true);  // its new life
    frames(1);
    EXPECT_EQ(bombs(), 2u);
}

TEST_F(Planes, SpinsItsPropellerAndWeavesAboveTheTrain) {
    Plane& p = plane(200, 30);
    const glm::quat prop = p.Propellor->local_rotation();
    // At speed 30 this is about 600 m of flight from a start 200 m away, so a plane that kept
    // straight on could not end within 120 m of the marker.
    seconds(20);
    EXPECT_GT(angle(prop, p.Propellor->local_rotation()), 1);
    EXPECT_LT(glm::distance(p.transform().position(), marker->transform().position()), 120) << "it came round to the train";
    EXPECT_GT(p.transform().position().y, 5) << "aiming above the train";
}

// A disabled plane 500 m out, well beyond bombing range, with a hit target, one anti-aircraft gun,
// one ordinary gun and the component that switches the plane on. That component is wired last
// because it refers to the others.
class PlaneLives : public Planes {
protected:
    PlaneLives() {
        flight = &plane(500, 0, false);
        // The hit points sit on a child, so deactivating them leaves the plane's own object, which
        // carries the PlaneDelayedStart, active and counting.
        GameObject& hit = object(std::string(names::Plane3_S3), &flight->transform());
        hit.set_tag(tags::WeaponsTargetBad);
        health = hit.add_component<Health>();
        // Differs from the 20 expected after a restart, so a value merely carried over would be
        // noticed.
        health->HealthValue = 10;
        aa = &make_gun(true);
        plain = &make_gun(false);
        pds = flight->game_object().add_component<PlaneDelayedStart>();
        pds->plane = *flight;
        pds->planeObject = hit;
        // Applies to the first take-off only; the return after a destruction is tested at 30
        // seconds.
        pds->seconds = 5;
        pds->planeHealth = *health;
    }
    // Both guns carry the same tag and differ only in isAA, so that flag alone decides which one
    // is given the returning plane.
    AimGun& make_gun(bool isAA) {
        GameObject& go = object(isAA ? "AA" : "Gun");
        go.set_tag(tags::AimGunGood);
        auto* g = go.add_component<AimGun>();
        g->set_enabled(false);  // only its lists matter here
        g->isAA = isAA;
        return *g;
    }
    Plane* flight;
    Health* health;
    PlaneDelayedStart* pds;
    AimGun* aa;
    AimGun* plain;
};

// One frame and 4.9 seconds make 4.92, just short of the delay of 5; another 0.2 passes it.
TEST_F(PlaneLives, TakesOffAfterItsDelay) {
    frames(1);
    EXPECT_FALSE(health->enabled()) << "no hit points to speak of while it waits";
    EXPECT_FALSE(flight->enabled());
    seconds(4.9f);
    EXPECT_FALSE(flight->enabled());
    seconds(0.2f);
    EXPECT_TRUE(flight->enabled());
    EXPECT_TRUE(health->enabled());
    EXPECT_TRUE(health->game_object().active_self());
}

TEST_F(PlaneLives, ComesBackThirtySecondsAfterItsDestructionWithTwentyHitPoints) {
    // Past the first delay of 5 seconds, so the restart begins from a plane already flying.
    seconds(6);
    ASSERT_TRUE(flight->enabled());
    // As a destruction leaves it.
    health->HealthValue = -3;
    // The restart has to clear this flag as well as raise the hit points; both are checked after
    // the wait.
    health->destructionTripped = true;
    health->game_object().set_active(false);
    pds->Restart();
    frames(1);
    EXPECT_FALSE(flight->enabled());
    EXPECT_FALSE(health->enabled());
    // With the frame before it this makes 29.92 seconds, and the later 0.2 passes 30. The target
    // must stay inactive and off the guns' lists until then.
    seconds(29.9f);
    EXPECT_FALSE(health->game_object().active_self());
    EXPECT_TRUE(aa->Targets.empty());
    seconds(0.2f);
    EXPECT_TRUE(flight->enabled());
    EXPECT_TRUE(health->enabled());
    EXPECT_TRUE(health->game_object().active_self());
    EXPECT_EQ(health->HealthValue, 20);
    EXPECT_FALSE(health->destructionTripped);
    ASSERT_EQ(aa->Targets.size(), 1u) << "the anti-aircraft guns have it again";
    // The gun keeps two lists in step, transforms and game objects, so the same index must name
    // the same target in both.
    EXPECT_EQ(aa->Targets[0].get(), &health->transform());
    EXPECT_EQ(aa->TargetsGO[0].get(), &health->game_object());
    EXPECT_TRUE(plain->Targets.empty()) << "other guns do not";
}

// Adds nothing to Planes; it only groups the wreck tests under their own name.
class Wrecks : public Planes {};

TEST_F(Wrecks, AFallingWreckPastTwoDegreesVanishesAfterOneStep) {
    GameObject& wreck = build("Wreck", {0, 50, 0}, [](GameObject& go) { go.add_component<PlaneFall>(); });
    frames(1);
    EXPECT_FALSE(wreck.active_self());
    // One 0.02 s step at 25 units a second moves it 0.5.
    EXPECT_NEAR(wreck.transform().position().z, 25 * 0.02f, 1e-4f);
    EXPECT_NEAR(wreck.get_component<PlaneFall>()->fallAngle, 25.01f, 1e-4f);
}

TEST_F(Wrecks, ADiveIntoTheTerrainLeavesACrashedWreckAndItsSmoke) {
    pooler->CreatePool(pools::impactFlash, flash_template(), 1);
    GameObject& crash = make_template("Crash", [](GameObject& t) { t.add_component<PlaneCrash>()->fadePerSecond = 0.1f; });
    // The box is 1 high and centred at -0.5, which puts the ground's surface at y = 0. The object
    // carries the terrain's name.
    build(std::string(names::Terrain), {0, -0.5f, 0}, [](GameObject& g) { g.add_component<BoxCollider>()->size = {200, 1, 200}; });
    GameObject& wreck = build("Wreck", {0, 20, 0}, [&](GameObject& go) {
        // A heading other than zero lets the last check tell a heading that was kept from one that
        // was lost.
        go.transform().set_rotation(from_euler({0, 30, 0}));
        go.add_component<Rigidbody>()->use_gravity = false;
        go.add_component<BoxCollider>();
        auto* f = go.add_component<PlaneFall>();
        // Starts below the two degrees at which the previous wreck vanished, which gives this one
        // time to reach the ground.
        f->fallAngle = 0.5f;
        f->PlaneCrash = crash;
        f->smokeTrail = object("Smoke", &go.transform());
    });
    GameObject& smoke = *wreck.get_component<PlaneFall>()->smokeTrail;
    // Stops at the impact or after 300 frames, which is 6 seconds; the assertion that follows
    // tells the two apart.
    for (int i = 0; i < 300 && wreck.active_self(); ++i) frames(1);
    ASSERT_FALSE(wreck.active_self());
    EXPECT_LT(wreck.transform().position().y, 1.5f) << "it reached the ground before the dive was done";
    EXPECT_EQ(handed_out(pools::impactFlash), 1u);
    EXPECT_EQ(smoke.transform().parent(), nullptr) << "the smoke stays where it fell";
    // Instances carry the template's name with "(Clone)" added, so this cannot find the template
    // itself.
    GameObject* landed = engine.find("Crash(Clone)");
    ASSERT_NE(landed, nullptr);
    const glm::vec3 e = landed->transform().euler_angles();
    EXPECT_NEAR(e.x, 0, 1e-3f);
    EXPECT_NEAR(e.z, 0, 1e-3f);
    EXPECT_NEAR(e.y, wreck.transform().euler_angles().y, 1e-3f) << "turned by the wreck's heading only";
}

// At 0.05 a second the wreck would still have an alpha of 0.5 after 10 seconds, so it is the time
// that ends it and not the fade.
TEST_F(Wrecks, ACrashedWreckFadesAndGoesAfterTenSeconds) {
    GameObject& crash = build("Crash", {}, [&](GameObject& go) {
        auto* r = go.add_component<MeshRenderer>();
        auto* c = go.add_component<PlaneCrash>();
        c->fadePerSecond = 0.05f;
        c->renderer = *r;
    });
    seconds(2);
    const Material& m = crash.get_component<MeshRenderer>()->material();
    // Two seconds at 0.05 leave an alpha of 0.9. One frame changes it by 0.001, so the tolerance
    // is two frames.
    EXPECT_NEAR(m.color().w, 1 - 0.05f * 2, 0.002f);
    EXPECT_EQ(m.render_queue(), 3000);
    // Fading needs a material that blends by alpha, so the blend keyword must be on and the alpha
    // test off.
    EXPECT_TRUE(m.is_keyword_enabled("_ALPHABLEND_ON"));
    EXPECT_FALSE(m.is_keyword_enabled("_ALPHATEST_ON"));
    EXPECT_EQ(m.get_float("_DstBlend"), 10);
    // The fade must work on this renderer's own copy, or everything sharing the material would
    // fade with it.
    EXPECT_TRUE(crash.get_component<MeshRenderer>()->has_own_material());
    seconds(7.9f);
    EXPECT_TRUE(crash.active_self());
    seconds(0.2f);
    EXPECT_FALSE(crash.active_self());
}

TEST_F(Wrecks, ADisplayPlaneBlursItsPropellerWhileTheEngineRuns) {
    PlaneDemo* demo = nullptr;
    build("Demo", {}, [&](GameObject& go) {
        demo = go.add_component<PlaneDemo>();
        demo->prop = object("Prop", &go.transform());
        demo->propBlured = object("Blur", &go.transform());
    });
    frames(1);
    EXPECT_TRUE(demo->prop->active_self());
    EXPECT_FALSE(demo->propBlured->active_self());
    demo->engenOn = true;
    // Two frames of 0.02 s at 1000 degrees a second give the 40 degrees checked below.
    frames(2);
    EXPECT_FALSE(demo->prop->active_self());
    EXPECT_TRUE(demo->propBlured->active_self());
    EXPECT_NEAR(angle(glm::quat(1, 0, 0, 0), demo->propBlured->transform().local_rotation()), 40, 1e-2f) << "1000 degrees a second";
}

}  // namespace
}  // namespace qx
