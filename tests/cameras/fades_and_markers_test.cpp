// Terrain between the camera and the train fading out and back, the train's centre marker and
// targets for the player's guns.
#include "cameras/add_target.hpp"
#include "cameras/camera_opacity.hpp"
#include "cameras/center_marker.hpp"

#include "combat/aim_gun.hpp"
#include "platform/physics/components.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Checks three camera helpers in small worlds built by hand. FadeTest sets a camera, a train and
// three hills along z and slides camera and train sideways, so that a different hill, or none,
// stands between them; a hill's shader and alpha then tell how far its fade has come. MarkerTest
// builds chains of bodies and compares the marker's place with their mean position. The last test
// runs an engine of its own to pin down when guns take up a target.
class FadeTest : public testing::TestWorld {
protected:
    FadeTest() {
        const int terrain = engine.add_layer("Terrain");
        train = &solid("Train", {0, 1, 25});
        train->set_tag("GoodTrain");
        hill_a = &solid("HillA", {0, 1, 10});
        hill_b = &solid("HillB", {8, 1, 10});
        far_hill = &solid("FarHill", {-8, 1, 31.5f});
        // The train is left off the Terrain layer and carries the GoodTrain tag instead, so a hit
        // on it differs from a hit on a hill.
        for (GameObject* h : {hill_a, hill_b, far_hill}) h->layer = terrain;
        cam = &object("Camera");
        cam->transform().set_position({0, 1, 0});
        cam->add_component<Camera>();
        fade = cam->add_component<CameraOpacity>();
        fade->targetAlpha = 0.2f;
        fade->time = 0.5f;
    }
    GameObject& solid(std::string name, glm::vec3 at) {
        GameObject& go = object(std::move(name));
        go.transform().set_position(at);
        go.transform().set_local_scale(glm::vec3(2));
        go.add_component<BoxCollider>();
        go.add_component<MeshRenderer>()->material().set_color({0.3f, 0.7f, 0.2f, 1});
        return go;
    }
    // Camera and train side by side at x, so the view passes whatever stands there.
    void look_along(float x, float train_z = 25) {
        cam->transform().set_position({x, 1, 0});
        train->transform().set_position({x, 1, train_z});
    }
    Material& m(GameObject* go) { return go->get_component<MeshRenderer>()->material(); }
    std::string_view shader(GameObject* go) { return m(go).shader().name; }
    float alpha(GameObject* go) { return m(go).color().w; }

    GameObject *train, *hill_a, *hill_b, *far_hill, *cam;
    CameraOpacity* fade;
};

TEST_F(FadeTest, AHillInTheWayTurnsSeeThroughAndFadesBackWhenTheViewClears) {
    frames(1);
    EXPECT_EQ(shader(hill_a), "Transparent/Diffuse");
    EXPECT_LT(alpha(hill_a), 0.5f) << "from half at once, fading on";
    EXPECT_GT(alpha(hill_a), 0.45f);
    EXPECT_EQ(fade->o.get(), hill_a);
    EXPECT_EQ(m(hill_a).color().x, 0.3f) << "its colour kept";
    frames(100);
    EXPECT_NEAR(alpha(hill_a), 0.2f, 0.02f);

    look_along(-3);  // past the hill: the ray meets the train
    frames(2);
    // The flag clears as soon as the fade back begins, while the hill is still see-through: it
    // says that a fade back is owed, not that one is running.
    EXPECT_FALSE(fade->mustFadeBack);
    EXPECT_EQ(shader(hill_a), "Transparent/Diffuse") << "solid again only when wholly opaque";
    frames(30);
    // Exactly 1, not nearly: the solid shader comes back only at full alpha. The 32 frames since
    // the move are 0.64 s, enough for the 0.5 s fade.
    EXPECT_EQ(alpha(hill_a), 1.0f);
    EXPECT_EQ(shader(hill_a), "Toon/Basic");
    EXPECT_EQ(shader(hill_b), "Toon/Basic") << "never in the way";
}

TEST_F(FadeTest, MovingFromOneHillToAnotherFadesTheFirstUpAndTheSecondDown) {
    frames(30);
    look_along(8);
    frames(5);
    EXPECT_EQ(fade->o.get(), hill_b);
    EXPECT_GT(alpha(hill_a), 0.3f) << "rising";
    EXPECT_LT(alpha(hill_b), 0.5f) << "falling";
    frames(40);
    EXPECT_EQ(shader(hill_a), "Toon/Basic");
    EXPECT_EQ(alpha(hill_a), 1.0f);
    EXPECT_EQ(shader(hill_b), "Transparent/Diffuse");
}

TEST_F(FadeTest, AFadeUpCutShortByTheHillComingBackKeepsItSeeThrough) {
    frames(30);
    look_along(-3);
    frames(10);  // fading up, not there yet
    // The case needs a fade caught partway: 10 frames are 0.2 s of the 0.5 s. Had the hill already
    // reached 1, the rest would prove nothing.
    ASSERT_LT(alpha(hill_a), 1.0f);
    look_along(0);
    frames(1);
    EXPECT_LT(alpha(hill_a), 1.0f);
    // 2 s, four times the fade time: were the interrupted fade still alive, it would have brought
    // back the solid shader by now.
    frames(100);
    EXPECT_EQ(shader(hill_a), "Transparent/Diffuse") << "the cut-short fade-up never completed";
    EXPECT_NEAR(alpha(hill_a), 0.2f, 0.02f);
}

TEST_F(FadeTest, TerrainBeyondThirtyMetresAndEmptyViewsChangeNothing) {
    look_along(-8, 40);  // the far hill is 31.5 m away, beyond the ray's reach
    frames(10);
    EXPECT_EQ(shader(far_hill), "Toon/Basic");
    EXPECT_FALSE(fade->o);

    look_along(0);
    frames(10);
    // The train stands at z 60 so that the ray cannot reach it either: meeting the train would
    // start the fade back, as at x -3.
    look_along(20, 60);  // nothing at all within reach
    frames(60);
    EXPECT_EQ(shader(hill_a), "Transparent/Diffuse") << "a faded piece stays faded while the ray hits nothing";
    EXPECT_TRUE(fade->mustFadeBack);
    cam->get_component<Camera>()->set_enabled(false);
    look_along(-3);
    frames(60);
    EXPECT_EQ(shader(hill_a), "Transparent/Diffuse") << "nothing is done while its camera is off";
}

class MarkerTest : public testing::TestWorld {
protected:
    // A train of n bodies 6 m apart along -z from the locomotive at the origin.
    Driver& train(int n) {
        GameObject& loco = object("Loco");
        auto* d = loco.add_component<Driver>();
        d->set_enabled(false);  // only its chain is wanted here
        for (int i = 0; i < n; ++i) {
            GameObject& body = i == 0 ? loco : object("Wagon" + std::to_string(i));
            // Body 0 is the locomotive itself; body 3 stands at z -18. All are kinematic, so
            // gravity leaves the spacing alone.
            body.transform().set_position({0, 0, -6.0f * static_cast<float>(i)});
            auto* rb = body.add_component<Rigidbody>();
            rb->set_kinematic(true);
            d->TrailersPositive.emplace_back(rb);
        }
        return *d;
    }
    CenterMarker& marker() {
        GameObject& go = object("CenterMarker");
        go.transform().set_position({10, 0, 0});
        auto* m = go.add_component<CenterMarker>();
        m->smoothTime = 0.1f;
        return *m;
    }
};

TEST_F(MarkerTest, GlidesToTheMiddleOfTrainsOfOneAndTenBodies) {
    for (int n : {1, 10}) {
        Driver& d = train(n);
        CenterMarker& m = marker();
        m.driver = Ref<Driver>(d);
        frames(2);
        EXPECT_GT(glm::length(m.transform().position() - m.averagePoint), 0.01f) << "glides, not jumps";
        frames(100);
        // The mean of 0, -6 and so on down to -6(n - 1): for 10 bodies that is -54 / 2 = -27, for
        // one it is 0.
        const glm::vec3 middle(0, 0, -3.0f * static_cast<float>(n - 1));
        EXPECT_EQ(m.averagePoint, middle) << n << " bodies";
        EXPECT_NEAR(glm::distance(m.transform().position(), middle), 0, 1e-3f);
        for (const auto& b : d.TrailersPositive) engine.destroy(b->game_object());
        engine.destroy(m.game_object());
        frames(1);
    }
}

TEST_F(MarkerTest, FollowsTheRobotWhileItIsOutAndHoldsWhenTheTrainIsHidden) {
    Driver& d = train(4);
    CenterMarker& m = marker();
    m.driver = Ref<Driver>(d);
    GameObject& bot = object("Bot");
    bot.transform().set_position({20, 0, 5});
    m.trainBot = Ref<GameObject>(bot);
    frames(50);
    m.trainBotting = true;
    frames(100);
    EXPECT_NEAR(glm::distance(m.transform().position(), glm::vec3(20, 0, 5)), 0, 1e-3f);
    m.trainBotting = false;
    // Only the locomotive goes inactive. Its wagons are objects of their own and stay active, yet
    // the marker must hold still, following neither them nor the robot.
    d.game_object().set_active(false);
    frames(100);
    EXPECT_NEAR(glm::distance(m.transform().position(), glm::vec3(20, 0, 5)), 0, 1e-3f) << "no train to follow: it stays";
    d.game_object().set_active(true);
    // The test itself takes nothing out of the list, so the marker has to leave the lost wagon out
    // of its mean: 0, -6 and -12 average to -6.
    engine.destroy(d.TrailersPositive.back()->game_object());
    frames(100);
    EXPECT_EQ(m.averagePoint, glm::vec3(0, 0, -6)) << "a lost last wagon: the middle of what is left";
}

TEST(AddTargetTest, GunsPresentAtStartTargetItLaterOnesDoNot) {
    testing::register_all_types();
    EngineOptions o;
    Engine engine(o);
    auto gun = [&](const char* name, const char* tag) {
        GameObject& g = engine.create_object(name);
        g.set_tag(tag);
        return g.add_component<AimGun>();
    };
    AimGun* friendly = gun("Gun", "AimGunGood");
    AimGun* enemy = gun("EnemyGun", "AimGunBad");
    GameObject& tower = engine.create_object("Tower");
    tower.add_component<AddTarget>();
    // Targets are handed out in this tick; the gun made after it gets nothing from the second one.
    engine.tick(0.02f);
    AimGun* late = gun("LateGun", "AimGunGood");
    engine.tick(0.02f);
    // The gun holds the same target twice, as object and as transform. The sizes are asserted
    // first because reading index 0 of an empty list would be undefined.
    ASSERT_EQ(friendly->TargetsGO.size(), 1u);
    EXPECT_EQ(friendly->TargetsGO[0].get(), &tower);
    ASSERT_EQ(friendly->Targets.size(), 1u);
    EXPECT_EQ(friendly->Targets[0].get(), &tower.transform());
    EXPECT_TRUE(enemy->TargetsGO.empty());
    EXPECT_TRUE(late->TargetsGO.empty());
}

}  // namespace
}  // namespace qx
