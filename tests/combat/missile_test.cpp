// The missile launcher's salvos and the missiles' homing, wobble, strikes and end.
#include <map>

#include "combat/fire_missiles.hpp"
#include "combat/missile.hpp"
#include "weapon_rig.hpp"

namespace qx {
namespace {

// Builds a missile template and a launcher inside a simulated world, steps it by frames or
// seconds, and checks what flew, where and for how long. Missiles come out of the pooler and go
// back to it, so the tests count what is handed out rather than what exists. Targets are set up
// before launch() is called, because a missile works with those present when it starts. Health is
// set by hand wherever a hit is measured.
class Missiles : public testing::WeaponWorld {
protected:
    Missiles() {
        pooler->CreatePool(pools::impactFlash, flash_template(), 4);
        // The cloud has to be assigned before the missile template is built, since that template's
        // callback dereferences it. Its lifetime must keep it out until the strike tests count
        // clouds, 0.6 and 2 seconds after launch.
        cloud = &make_template("Cloud", [](GameObject& t) { t.add_component<PooledEffect>()->lifetime = 2; });
        missile = &make_template("Missile", [&](GameObject& t) {
            auto* rb = t.add_component<Rigidbody>();
            rb->use_gravity = false;
            t.add_component<SphereCollider>()->radius = 0.3f;
            auto* m = t.add_component<Missile>();
            m->crashCloud = *cloud;
            m->MissileBody = object("Body", &t.transform());
        });
    }
    // The callback fills fm before build() returns, which is what makes the final dereference
    // valid.
    FireMissiles& launcher() {
        FireMissiles* fm = nullptr;
        build("Launcher", {0, 0, 0}, [&](GameObject& go) {
            go.add_component<AudioSource>()->play_on_awake = false;
            fm = go.add_component<FireMissiles>();
            fm->missile = *missile;
            fm->RocketLauncher = object("Rack", &go.transform()).transform();
            fm->rotationDamping = 1;
            // Pointers to the four separate fields let one loop fill them in order.
            Ref<Transform>* points[] = {&fm->DeparturePoint1, &fm->DeparturePoint2, &fm->DeparturePoint3, &fm->DeparturePoint4};
            for (int i = 0; i < 4; ++i) {
                GameObject& p = object("Point" + std::to_string(i + 1), &go.transform());
                // With the launcher at the origin, point i + 1 stands at world x = i + 1, so a
                // missile's x alone tells which point released it.
                p.transform().set_local_position({static_cast<float>(i + 1), 0, 0});
                *points[i] = p.transform();
            }
        });
        return *fm;
    }
    // A missile launched at the origin toward +z, with its targets as they stand now.
    Missile& launch(glm::vec3 at = {0, 0, 0}) {
        pooler->CreatePool(pools::missile, *missile, 1);
        // glm takes w first, so (1, 0, 0, 0) is no rotation and the missile faces +z. The
        // component is dereferenced unchecked: the template must carry a Missile.
        return *pooler->GetObject(pools::missile, at, glm::quat(1, 0, 0, 0))->get_component<Missile>();
    }
    GameObject& enemy(std::string name, glm::vec3 at) { return target(std::move(name), tags::WeaponsTargetBad, at, 3); }
    GameObject* cloud;
    GameObject* missile;
};

// Records in which frame and from which point each missile leaves, over two salvos. Missiles with
// nothing to chase end after 11 seconds, so those launched near 102 s are back long before the
// second salvo near 202 s.
TEST_F(Missiles, SalvosOfFiveEveryHundredSecondsFromTheLaunchPointsInTurn) {
    FireMissiles& fm = launcher();
    frames(1);
    const double t0 = engine.time().time();  // the launcher's first frame
    // Where each missile was handed out, by the launch point's x.
    std::map<int, int> first_salvo;
    // Number handed out at the end of the previous frame; a higher number means a launch in this
    // one.
    std::size_t out = 0;
    double first = -1, last = -1;
    auto watch = [&](double until, std::map<int, int>& launches) {
        // The limit is absolute engine time, not time since t0. The small margin keeps accumulated
        // rounding from adding a frame.
        while (engine.time().time() < until - 1e-6) {
            frames(1);
            std::size_t now = handed_out(pools::missile);
            if (now > out) {
                if (first < 0) first = engine.time().time();
                last = engine.time().time();
                for (Transform* c : pooler->transform().find("missile pool")->children()) {
                    auto* m = c->game_object().get_component<Missile>();
                    // The pool's children include resting missiles and ones already under way. An
                    // active missile whose timer is at most one 0.02 s frame is the one just
                    // launched, so each is counted once.
                    if (c->game_object().active_self() && m->timerSinceLaunch_Contor <= 0.02f)
                        ++launches[static_cast<int>(std::lround(c->position().x))];
                }
            }
            // Updated when the number falls too. Otherwise the returned first salvo would leave a
            // high mark that hides the launches of the second.
            out = now;
        }
    };
    std::map<int, int> none;
    watch(2.1, none);
    EXPECT_TRUE(none.empty()) << "the first call only arms the launcher";
    EXPECT_EQ(fm.available, 4);
    watch(101.9, none);
    EXPECT_TRUE(none.empty());
    watch(104, first_salvo);
    // The tolerance is one 0.02 s frame and a little rounding.
    EXPECT_NEAR(first, t0 + 102, 0.021);
    // Five launches have four gaps between them, so 1.2 s allows 0.3 s a gap on average.
    EXPECT_LE(last - first, 1.2 + 1e-6);
    EXPECT_EQ(first_salvo, (std::map<int, int>{{1, 2}, {2, 1}, {3, 1}, {4, 1}})) << "points 1, 2, 3, 4, 1";
    // Agrees with the next salvo, which starts at point 2.
    EXPECT_EQ(fm.counter, 2);
    EXPECT_EQ(fm.available, 0);

    std::map<int, int> second;
    // A negative value makes watch() record a first launch again; last needs no reset because each
    // launch overwrites it.
    first = -1;
    watch(204, second);
    EXPECT_NEAR(first, t0 + 202, 0.021);
    EXPECT_EQ(second, (std::map<int, int>{{1, 1}, {2, 2}, {3, 1}, {4, 1}})) << "points 2, 3, 4, 1, 2";
    EXPECT_EQ(pool_size(pools::missile), 8u) << "the first salvo's missiles came back and flew again";
}

// No target is ever created here. The checks at 10.9 and 11.1 seconds bracket the end.
TEST_F(Missiles, WithNothingToChaseItStandsAndGoesAfterElevenSeconds) {
    Missile& m = launch({5, 2, 0});
    const glm::quat facing = m.transform().rotation();
    seconds(10.9f);
    EXPECT_TRUE(m.game_object().active_self());
    EXPECT_NEAR(glm::distance(m.transform().position(), glm::vec3(5, 2, 0)), 0, 1e-4f) << "neither moved";
    // A quaternion and its negative are the same rotation, hence the absolute value of the dot
    // product.
    EXPECT_NEAR(std::abs(glm::dot(m.transform().rotation(), facing)), 1, 1e-6f) << "nor turned";
    seconds(0.2f);
    EXPECT_FALSE(m.game_object().active_self());
    EXPECT_EQ(handed_out(pools::missile), 0u);
}

// Moves the target instead of the missile and gives each distance a full second to take effect.
// The order of the steps matters: 30 m gives a turn speed of 90 before the target has been at 8 m
// and 180 afterwards, so the faster turning is kept once reached.
TEST_F(Missiles, WobbleAndTurningFollowTheDistanceAfterTheFirstSecond) {
    GameObject& t = enemy("T", {0, 0, 60});
    Missile& m = launch();
    m.rocketSpeed = 0;  // held where it is, so the distance is the test's
    seconds(0.5f);
    EXPECT_EQ(m.randomOffset, 0);
    EXPECT_EQ(m.rocketTurnSpeed, 200);
    struct Step {
        float distance, offset, turn;
    };
    for (Step s : {Step{60, 20, 90}, Step{30, 5, 90}, Step{8, 5, 180}, Step{30, 5, 180}}) {
        t.transform().set_position(m.transform().position() + glm::vec3(0, 0, s.distance));
        seconds(1);
        EXPECT_EQ(m.randomOffset, s.offset) << "at " << s.distance << " m";
        EXPECT_EQ(m.rocketTurnSpeed, s.turn) << "at " << s.distance << " m";
    }
}

TEST_F(Missiles, StrikingAnEnemyTargetLeavesAFlashAndSmokeAndEndsTheMissile) {
    Health& h = *enemy("T", {0, 0, 20}).get_component<Health>();
    // Enough to survive the hit with 85 left, so the target's own destruction stays out of this
    // test.
    h.HealthValue = 100;
    Missile& m = launch();
    seconds(0.6f);
    EXPECT_EQ(h.HealthValue, 100 - 15) << "one missile hit: 14 and the gun power's 1";
    EXPECT_FALSE(m.game_object().active_self()) << "gone at impact, back in its pool";
    EXPECT_EQ(handed_out(pools::impactFlash), 1u);
    EXPECT_EQ(handed_out(pools::crashCloud), 1u);
    // The cloud appears where the missile struck, short of the target's centre, so the check
    // allows some distance.
    EXPECT_LT(glm::distance(pooler->transform().find("crashCloud pool")->child(0)->position(), glm::vec3(0, 0, 20)), 3.5f);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Missiles, StrikingTheGroundOnlyExplodes) {
    GameObject& t = enemy("T", {0, -5, 40});
    t.get_component<Health>()->HealthValue = 100;
    // The slab's top is at y = -0.5 and it spans z from 0 to 40. A straight line from (0, 3, 0) to
    // the target at (0, -5, 40) drops 0.2 m per metre and meets the top near z = 17.5, so the
    // ground is struck first.
    build("Ground", {0, -1, 20}, [](GameObject& g) { g.add_component<BoxCollider>()->size = {40, 1, 40}; });
    Missile& m = launch({0, 3, 0});
    GameObject& body = *m.MissileBody;
    seconds(2);
    EXPECT_FALSE(m.game_object().active_self());
    EXPECT_FALSE(body.active_self()) << "the body was hidden";
    EXPECT_EQ(handed_out(pools::crashCloud), 1u);
    // Near the slab's top, not up at the launch height of 3.
    EXPECT_LT(pooler->transform().find("crashCloud pool")->child(0)->position().y, 0.5f);
    EXPECT_EQ(t.get_component<Health>()->HealthValue, 100);
}

TEST_F(Missiles, PassThroughTheTrainsOwnForceFieldBubble) {
    Health& h = *enemy("T", {0, 0, 20}).get_component<Health>();
    h.HealthValue = 100;
    build("Bubble", {0, 0, 0}, [&](GameObject& b) {
        // The layer is what marks this sphere as a force field. Its radius of 6 surrounds the
        // launch point, so the missile must cross the surface from inside on its way to z = 20.
        b.layer = engine.add_layer(layers::ForceField);
        b.add_component<SphereCollider>()->radius = 6;
    });
    Missile& m = launch();
    seconds(0.6f);
    EXPECT_EQ(h.HealthValue, 100 - 15) << "the missile flew on to its target";
    EXPECT_FALSE(m.game_object().active_self());
    EXPECT_EQ(handed_out(pools::crashCloud), 1u) << "one explosion, at the target";
}

TEST_F(Missiles, ChasesTheNextTargetWhenItsOwnIsGoneAndStopsWhenNoneIsLeft) {
    GameObject& near = enemy("Near", {0, 0, 30});
    GameObject& far = enemy("Far", {30, 0, 0});
    Missile& m = launch();
    frames(2);
    EXPECT_EQ(m.selectedTarget.get(), &near.transform());
    engine.destroy(near);
    // Time for the destruction to take effect and for the missile to choose again.
    frames(2);
    EXPECT_EQ(m.Targets.size(), 1u) << "the gone target dropped from the list";
    EXPECT_EQ(m.selectedTarget.get(), &far.transform());
    engine.destroy(far);
    frames(2);
    const glm::vec3 p = m.transform().position();
    // Ten frames at any speed would show, so the positions are compared exactly.
    frames(10);
    EXPECT_EQ(m.transform().position(), p) << "nothing to chase: it is not flown";
}

}  // namespace
}  // namespace qx
