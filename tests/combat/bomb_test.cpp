// Homing bombs: steering by distance, strikes on the player's targets and on the ground,
// losing the target, and reuse from the pool.
#include "combat/bomb.hpp"
#include "weapon_rig.hpp"

namespace qx {
namespace {

// Drops bombs from a pool holding a single one, so a second drop after a return gets the same
// object and shows what reuse restores. The body is a separate child: a strike can hide it and
// switch off the collider while the bomb itself stays active to play its explosion and wait for
// its return.
class Bombs : public testing::WeaponWorld {
protected:
    Bombs() {
        // An explosion takes its flash from this pool. The flashes live 10 s, so they are still
        // out when the tests count them.
        pooler->CreatePool(pools::impactFlash, flash_template(10), 2);
        GameObject& t = make_template("Bomb", [&](GameObject& go) {
            auto* rb = go.add_component<Rigidbody>();
            rb->use_gravity = false;
            auto* c = go.add_component<SphereCollider>();
            c->radius = 0.3f;
            // Silent from the start, so a playing source later proves the explosion.
            go.add_component<AudioSource>()->play_on_awake = false;
            auto* b = go.add_component<Bomb>();
            b->BombBody = object("Body", &go.transform());
            b->m_Collider = *c;
            b->rigidbody = *rb;
            b->audioSource = go.get_component<AudioSource>();
            b->BombExplosion = &shot_sound();
            b->rocketSpeed = 20;
            b->rocketTurnSpeed = 360;
            b->randomOffset = 1;
        });
        pooler->CreatePool(pools::Bomb, t, 1);
    }
    Bomb& drop(glm::vec3 at = {0, 20, 0}) {
        return *pooler->GetObject(pools::Bomb, at, glm::quat(1, 0, 0, 0))->get_component<Bomb>();
    }
    GameObject& good(std::string name, glm::vec3 at) { return target(std::move(name), tags::WeaponsTargetGood, at, 3); }
};

// The drops at 40 and 60 lie on either side of the distance at which steering changes. The far
// bomb's own 360 and 1 are overwritten with 90 and 100.
TEST_F(Bombs, KeepsItsOwnSteeringNearTheTargetAndWeavesWideFarFromIt) {
    good("Near", {0, 0, 0});
    Bomb& near = drop({0, 40, 0});
    frames(1);
    EXPECT_EQ(near.rocketTurnSpeed, 360);
    EXPECT_EQ(near.randomOffset, 1);
    pooler->ReturnObjectToQueue(near.game_object());

    Bomb& far = drop({0, 60, 0});
    frames(1);
    EXPECT_EQ(far.rocketTurnSpeed, 90);
    EXPECT_EQ(far.randomOffset, 100);
}

TEST_F(Bombs, StrikingAPlayersTargetExplodesAndTheBombGoesBackFiveSecondsLater) {
    GameObject& wagon = good("Wagon", {0, 0, 0});
    wagon.get_component<Health>()->HealthValue = 100;
    Bomb& b = drop();
    seconds(2);
    EXPECT_EQ(wagon.get_component<Health>()->HealthValue, 60) << "one bomb hit without shielding";
    EXPECT_FALSE(b.BombBody->active_self());
    EXPECT_FALSE(b.m_Collider->enabled());
    EXPECT_EQ(handed_out(pools::impactFlash), 1u);
    EXPECT_TRUE(b.audioSource->is_playing()) << "the explosion";
    EXPECT_LT(glm::distance(b.transform().position(), wagon.transform().position()), 8);
    // 7 s have now passed since the drop. The bomb covers its 20 m at 20 m/s in about 1 s, so the
    // 5 s wait is over.
    seconds(5);
    EXPECT_FALSE(b.game_object().active_self());
    EXPECT_EQ(handed_out(pools::Bomb), 0u);

    // No frame runs before the checks, so taking the bomb from the pool must itself restore body,
    // collider and turn speed.
    Bomb& again = drop();
    EXPECT_EQ(&again, &b) << "the same bomb, whole again";
    EXPECT_TRUE(again.BombBody->active_self());
    EXPECT_TRUE(again.m_Collider->enabled());
    EXPECT_EQ(again.rocketTurnSpeed, 360);
}

TEST_F(Bombs, StrikingTheGroundOnlyExplodes) {
    Health& wagon = *good("Wagon", {0, -10, 0}).get_component<Health>();
    wagon.HealthValue = 100;
    // The ground's top is at -0.5, between the bomb at 10 and the wagon at -10, so the ground is
    // struck first.
    build("Ground", {0, -1, 0}, [](GameObject& g) { g.add_component<BoxCollider>()->size = {50, 1, 50}; });
    Bomb& b = drop({0, 10, 0});
    seconds(2);
    EXPECT_FALSE(b.BombBody->active_self());
    EXPECT_EQ(handed_out(pools::impactFlash), 1u);
    seconds(3);
    EXPECT_EQ(wagon.HealthValue, 100) << "the hidden bomb flies on without a collider";
}

// A is about 31.6 away and C about 42.4. Destroying A must make the bomb choose again instead of
// holding on to a dead target.
TEST_F(Bombs, TurnsToTheNextTargetWhenItsOwnIsGone) {
    GameObject& a = good("A", {0, 0, 10});
    GameObject& c = good("C", {0, 0, -30});
    Bomb& b = drop({0, 30, 0});
    frames(2);
    EXPECT_EQ(b.selectedTarget.get(), &a.transform());
    engine.destroy(a);
    frames(2);
    EXPECT_EQ(b.selectedTarget.get(), &c.transform());
    engine.destroy(c);
    frames(2);
    const glm::quat heading = b.transform().rotation();
    frames(10);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(b.transform().rotation(), heading)), 1, 1e-6f) << "no target: no steering";
}

}  // namespace
}  // namespace qx
