// Pooled bullets and effects: launch, return after their time, reuse, and no growth while a
// gun keeps firing.
#include "platform/particles/particle_system.hpp"
#include "weapon_rig.hpp"

namespace qx {
namespace {

// Checks the pooler's timing with real bullets and effects. An object goes back when its own life
// runs out, not when it is hidden, so the number in use depends on life and rate of fire rather
// than on hits.
class Bullets : public testing::WeaponWorld {};

TEST_F(Bullets, FliesStraightAheadAndReturnsAfterItsLifeHitOrNot) {
    pooler->CreatePool(pools::bullet, bullet_template(std::string(tags::bullet), 0.5f, 60), 2);
    // A quarter turn about y takes the forward axis from +z to +x, which is why the flight is
    // measured in x.
    const glm::quat east = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    GameObject* flying = pooler->GetObject(pools::bullet, {0, 5, 0}, east);
    GameObject* hit = pooler->GetObject(pools::bullet, {0, 10, 0}, east);
    ASSERT_TRUE(flying && hit);
    seconds(0.2f);
    // 0.2 s at 60 m/s is 12 m; the tolerance is half of the 1.2 m flown in one frame.
    EXPECT_NEAR(flying->transform().position().x, 12, 0.6f) << "60 m/s along its forward axis";
    EXPECT_NEAR(flying->transform().position().y, 5, 1e-3f);
    hit->set_active(false);  // as a target that it struck does
    seconds(0.2f);
    EXPECT_EQ(handed_out(pools::bullet), 2u) << "a hit bullet waits for its own timer";
    // Brings the total to 0.52 s, just past the life of 0.5 s. At 0.4 s both were still out,
    // including the one already inactive.
    seconds(0.12f);
    EXPECT_EQ(handed_out(pools::bullet), 0u);
    EXPECT_FALSE(flying->active_self());

    // Launched with the identity rotation, so any speed left over from the eastward flight would
    // show in x.
    GameObject* again = pooler->GetObject(pools::bullet, {0, 5, 0}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(again, flying) << "the first one back is the first one out";
    frames(1);
    EXPECT_GT(again->get_component<Rigidbody>()->velocity().z, 59) << "relaunched along its new facing";
    EXPECT_NEAR(again->get_component<Rigidbody>()->velocity().x, 0, 1e-3f);
}

TEST_F(Bullets, AGunFiringForLongKeepsItsPoolAtItsWorkingSize) {
    target("T", tags::WeaponsTargetBad, {0, 0, 200});  // well beyond the bullets' reach
    GameObject& shot = bullet_template(std::string(tags::bullet), 0.35f);
    GameObject& flash = flash_template();
    turret("Gun", tags::AimGunGood, {}, [&](AimGun& g) {
        g.friendly = true;
        // Firing compares squared distances, so this is a reach of 250: the target at 200 gives
        // 40000 against 62500.
        g.closestDistance = 250 * 250;
        g.rateOfFire = 0.1f;
        g.bullet = shot;
        g.muzzleFlash = flash;
        g.DeparturePoint = g.transform();
    });
    seconds(3);
    // A bullet lives 0.35 s and one leaves every 0.1 s, so shots at 0, 0.1, 0.2 and 0.3 s overlap
    // and the first is back before the fifth. About thirty shots in 3 s thus reuse the same five
    // objects.
    EXPECT_EQ(pool_size(pools::bullet), 5u) << "four in flight at most, so the seed of five is never exceeded";
    EXPECT_GE(handed_out(pools::bullet), 3u);
}

TEST_F(Bullets, TheGunsBulletsHurtTheTargetTheyStrike) {
    Health& h = *target("T", tags::WeaponsTargetBad, {0, 0, 15}, 2).get_component<Health>();
    h.HealthValue = 100;
    GameObject& shot = bullet_template(std::string(tags::bullet), 1);
    // Flashes last 2 s, longer than the whole test, so none returns and the number out equals the
    // number of hits.
    GameObject& flash = flash_template(2);
    turret("Gun", tags::AimGunGood, {}, [&](AimGun& g) {
        g.friendly = true;
        g.closestDistance = 400;
        g.rateOfFire = 0.25f;
        g.bullet = shot;
        g.muzzleFlash = flash;
        g.DeparturePoint = g.transform();
    });
    seconds(1.2f);  // four shots, the last a quarter of a second on its way
    EXPECT_EQ(h.HealthValue, 100 - 4 * 5) << "a target of no enemy kind loses 5 a hit";
    EXPECT_EQ(handed_out(pools::impactFlash), 4u);
    // Looks at every pooled bullet, whether spent or still in flight.
    for (Transform* b : pooler->transform().find("bullet pool")->children())
        EXPECT_LT(b->position().z, 15) << "stopped at the target, not through it";
}

TEST_F(Bullets, AnEffectReplaysAtEachPlaceAndGoesBackWhenPlayedOut) {
    GameObject& flash = flash_template(0.3f);
    GameObject& sparks = object("Sparks", &flash.transform());
    auto* ps = sparks.add_component<ParticleSystem>();
    ps->looping = false;
    ps->play_on_awake = false;
    ps->duration = 0.1f;
    ps->burst_count = 6;
    ps->rate_over_time = 0;
    // Sparks live 1 s but the effect only 0.3 s, so the first burst would still be alive at the
    // second use unless reuse cleared it.
    ps->start_lifetime = 1;
    ps->start_speed = 0;
    ps->shape_radius = 0.1f;
    // In world space old sparks would stay near x = 10 and not move along with the effect, so the
    // position check at -10 would catch them.
    ps->simulation_space = SimulationSpace::world;
    pooler->CreatePool(pools::impactFlash, flash, 1);

    GameObject* first = pooler->GetObject(pools::impactFlash, {10, 0, 0}, glm::quat(1, 0, 0, 0));
    frames(1);
    // Stays valid for the second half, because a pool of one hands out the same object again.
    ParticleSystem& p = *first->transform().child(0)->game_object().get_component<ParticleSystem>();
    EXPECT_EQ(p.particle_count(), 6u);
    seconds(0.3f);
    EXPECT_FALSE(first->active_self());
    EXPECT_EQ(handed_out(pools::impactFlash), 0u);

    GameObject* second = pooler->GetObject(pools::impactFlash, {-10, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(second, first);
    frames(1);
    ASSERT_EQ(p.particle_count(), 6u) << "the old sparks are gone, a new burst is out";
    for (const Particle& s : p.particles()) EXPECT_NEAR(p.world_position(s).x, -10, 0.2f);
    EXPECT_EQ(pool_size(pools::impactFlash), 1u);
}

}  // namespace
}  // namespace qx
