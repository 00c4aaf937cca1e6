// Weapons that switch on or off after a delay, the pointer-aimed shooter and its projectile.
#include "combat/delayed_deactivation.hpp"
#include "combat/delayed_weaponisation.hpp"
#include "combat/shooter_controller.hpp"
#include "combat/simple_projectile_sphere.hpp"
#include "platform/camera.hpp"
#include "platform/input/input.hpp"
#include "platform/math.hpp"
#include "platform/physics/components.hpp"
#include "weapon_rig.hpp"

namespace qx {
namespace {

// Checks components that act after a delay, then a shooter that aims where the pointer's ray meets
// the ground. The delay tests step to just before and just after the moment of change, counting
// the frame in which a component starts separately from its delay. The Shooter fixture sets up a
// window, a camera, ground and a projectile template; its tests inject pointer input, step frames
// and look for clones of the template.
class TimedWeapons : public testing::WeaponWorld {};

TEST_F(TimedWeapons, AWeaponSystemSwitchesOnATenthAfterItsOwnerStarts) {
    GameObject& guns = object("Guns");
    guns.set_active(false);
    build("Owner", {}, [&](GameObject& go) { go.add_component<DelayedWeaponisation>()->WeaponSystem = guns; });
    // An owner without a weapon system runs beside the first one and must pass its delay without
    // logging an error.
    build("Empty", {}, [&](GameObject& go) { go.add_component<DelayedWeaponisation>(); });
    frames(5);  // its first frame, then 0.08 s
    EXPECT_FALSE(guns.active_self());
    // The sixth frame brings the time since the start to 0.1 s.
    frames(1);
    EXPECT_TRUE(guns.active_self());
    EXPECT_EQ(errors(), 0u) << "one with nothing to switch on just waits";
}

TEST_F(TimedWeapons, AnObjectSwitchesItselfOffAfterItsDelay) {
    // The delay is left at its default, and the object is expected off one frame after it starts.
    GameObject& at_once = build("Now", {}, [](GameObject& go) { go.add_component<DelayedDeactivation>(); });
    GameObject& later = build("Later", {}, [](GameObject& go) { go.add_component<DelayedDeactivation>()->secondsDelay = 1.5f; });
    frames(1);
    EXPECT_TRUE(at_once.active_self()) << "not in the frame it starts";
    frames(1);
    EXPECT_FALSE(at_once.active_self());
    // Follows one step of 0.02 s after the start, making 1.42 s of the 1.5; the next 0.1 passes
    // it.
    seconds(1.4f);
    EXPECT_TRUE(later.active_self());
    seconds(0.1f);
    EXPECT_FALSE(later.active_self());
}

// A camera 20 up looks straight down on ground whose top is at y = 0 and which reaches 10 to each
// side. The shooter stands at y = 1 in the middle, under the centre of the view.
class Shooter : public testing::WeaponWorld {
protected:
    Shooter() {
        // Fixes the window's size so that pointer positions have a known meaning: (400, 300) is
        // the middle.
        input().inject_resize(800, 600);
        build("Camera", {0, 20, 0}, [](GameObject& go) {
            go.set_tag(tags::MainCamera);
            go.transform().set_rotation(from_euler({90, 0, 0}));  // straight down
            go.add_component<Camera>();
        });
        build("Ground", {0, -0.5f, 0}, [](GameObject& g) { g.add_component<BoxCollider>()->size = {20, 1, 20}; });
        ball = &make_template("Ball", [](GameObject& t) {
            t.add_component<Rigidbody>()->use_gravity = false;
            t.add_component<SphereCollider>()->radius = 0.2f;
            // No push by default, so a fired ball is still at the shooter's position when the test
            // looks.
            t.add_component<SimpleProjectileSphere>()->force = 0;
        });
        shooter = build("Shooter", {0, 1, 0}, [&](GameObject& go) { go.add_component<ShooterController>()->projectile = *ball; })
                      .get_component<ShooterController>();
    }
    Input& input() { return engine.system<Input>(); }
    // Finds projectiles by the name instantiation gives them. The template is called "Ball" and so
    // is not counted.
    std::vector<GameObject*> balls() const {
        std::vector<GameObject*> out;
        engine.visit([&](GameObject& go) {
            if (go.name == "Ball(Clone)") out.push_back(&go);
            return true;
        }, false);
        return out;
    }
    GameObject* ball;
    ShooterController* shooter;
};

TEST_F(Shooter, TurnsTowardThePointUnderThePointer) {
    input().inject_mouse_move({600, 300});  // right of the middle: +x on the ground
    // The shooter turns gradually, so it gets time to finish before its facing is compared.
    seconds(2);
    EXPECT_GT(shooter->mouseWorldPosition.x, 3);
    EXPECT_NEAR(shooter->mouseWorldPosition.y, 0, 0.01f);
    const glm::vec3 aim = glm::normalize(shooter->mouseWorldPosition - shooter->transform().position());
    // A dot product of 0.99 allows about 8 degrees between the facing and the aim.
    EXPECT_GT(glm::dot(shooter->transform().forward(), aim), 0.99f);
    EXPECT_TRUE(balls().empty()) << "no press, no projectile";
}

TEST_F(Shooter, APressOverTheSkyFiresAlongTheFacingAndKeepsTheAim) {
    input().inject_mouse_move({400, 300});
    seconds(1);
    // Copied, because the shooter's own field may change in the frames that follow.
    const glm::vec3 aim = shooter->mouseWorldPosition;
    // Tilted up, past the ground's edge: the ray meets nothing.
    shooter->game_object().transform().set_position({0, 1, 0});
    // A pitch of 90 looks straight down here, so -30 looks above the horizon, where there is no
    // collider to hit.
    engine.find("Camera")->transform().set_rotation(from_euler({-30, 0, 0}));
    const glm::quat facing = shooter->transform().rotation();
    input().inject_mouse_down({400, 300});
    // Press and release enclose a single frame, which must produce exactly one projectile.
    frames(1);
    input().inject_mouse_up({400, 300});
    EXPECT_EQ(shooter->mouseWorldPosition, aim);
    std::vector<GameObject*> fired = balls();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_NEAR(std::abs(glm::dot(fired[0]->transform().rotation(), facing)), 1, 1e-5f);
    EXPECT_EQ(fired[0]->transform().position(), glm::vec3(0, 1, 0));
}

TEST_F(Shooter, AProjectileWithoutForceStaysAndIsGoneAfterTwoAndAHalfSeconds) {
    GameObject& still = engine.instantiate(*ball, {3, 2, 0}, glm::quat(1, 0, 0, 0));
    // The handle turns false once its object is destroyed. The plain references must not be used
    // after the last wait, which brings the balls to 2.6 seconds.
    Ref<GameObject> handle(still);
    // Changing the template affects only later instances: the first ball keeps a force of 0 and
    // the second gets 50.
    ball->get_component<SimpleProjectileSphere>()->force = 50;
    GameObject& pushed = engine.instantiate(*ball, {-3, 2, 0}, glm::quat(1, 0, 0, 0));
    Ref<GameObject> pushed_handle(pushed);
    seconds(1);
    EXPECT_NEAR(glm::distance(still.transform().position(), glm::vec3(3, 2, 0)), 0, 1e-4f);
    EXPECT_GT(pushed.transform().position().z, 0.5f) << "pushed along its forward axis once";
    seconds(1.6f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(pushed_handle);
}

}  // namespace
}  // namespace qx
