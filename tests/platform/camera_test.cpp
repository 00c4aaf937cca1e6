// Camera matrices, screen points and rays, and the main camera.
#include "platform/camera.hpp"

#include "platform/input/input.hpp"
#include "platform/math.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

class CameraTest : public testing::TestWorld {
protected:
    // Fixes the aspect at 16:9 and the screen centre at (800, 450); the pixel values in the tests
    // rest on this size.
    CameraTest() { engine.system<Input>().inject_resize(1600, 900); }
    // Makes a new object on each call, so cameras from earlier calls in the same test stay in the
    // world beside it.
    Camera& camera(glm::vec3 position, glm::vec3 euler, bool orthographic) {
        GameObject& go = object("Cam");
        go.transform().set_position(position);
        go.transform().set_euler_angles(euler);
        Camera& c = *go.add_component<Camera>();
        c.orthographic = orthographic;
        return c;
    }
};

// The tolerance applies to each axis by itself and not to the distance between the points.
void expect_near(glm::vec3 a, glm::vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(CameraTest, RayThroughTheScreenCentreRunsAlongForward) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        // Away from the origin and turned about all three axes, so a wrong sign or rotation order
        // can't hide behind zeros.
        Camera& c = camera({3, 4, -5}, {20, 135, 10}, ortho);
        Ray ray = c.screen_point_to_ray({800, 450});
        expect_near(ray.direction, c.transform().forward());
        // It starts on the near plane, on the camera's axis.
        expect_near(ray.origin, c.transform().position() + c.transform().forward() * c.near_clip, 1e-3f);
    }
}

TEST_F(CameraTest, ScreenPointsAreYDownFromTheTopLeft) {
    Camera& c = camera({0, 0, 0}, {0, 0, 0}, false);
    // The z of a screen point is the distance ahead in world units, not a depth between 0 and 1:
    // 10 units ahead gives 10.
    glm::vec3 ahead = c.world_to_screen_point({0, 0, 10});
    EXPECT_NEAR(ahead.x, 800, 1e-3);
    EXPECT_NEAR(ahead.y, 450, 1e-3);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    // Up in the world means a smaller y on the screen, because y counts down from the top edge.
    glm::vec3 right_and_up = c.world_to_screen_point({1, 1, 10});
    EXPECT_GT(right_and_up.x, 800);
    EXPECT_LT(right_and_up.y, 450);
    EXPECT_LT(c.world_to_screen_point({0, 0, -10}).z, 0);  // behind
    // 60 degrees of vertical view: the top edge of the screen sees tan(30) up per metre ahead.
    EXPECT_NEAR(c.world_to_screen_point({0, std::tan(glm::radians(30.0f)) * 10, 10}).y, 0, 1e-2);
}

TEST_F(CameraTest, RayAndScreenPointAgree) {
    for (bool ortho : {false, true}) {
        Camera& c = camera({1, 2, 3}, {10, -40, 0}, ortho);
        // A screen corner and two off-centre pixels. A point 25 units along each ray must land on
        // the pixel the ray came from. Orthographic rays all run the same way, so there the origin
        // has to carry the pixel's offset.
        for (glm::vec2 px : {glm::vec2(0, 0), glm::vec2(1599, 20), glm::vec2(333, 877)}) {
            Ray ray = c.screen_point_to_ray(px);
            glm::vec3 back = c.world_to_screen_point(ray.point(25));
            EXPECT_NEAR(back.x, px.x, 1e-2);
            EXPECT_NEAR(back.y, px.y, 1e-2);
        }
    }
}

TEST_F(CameraTest, OrthographicSizeIsHalfTheHeightAndWidthFollowsTheScreen) {
    Camera& c = camera({0, 0, 0}, {0, 0, 0}, true);
    c.orthographic_size = 5;
    // With size 5 the top edge is 5 units above the axis. Half the width is 5 * 16 / 9, about 8.89
    // units, which lands on the right edge at x 1600.
    EXPECT_NEAR(c.world_to_screen_point({0, 5, 10}).y, 0, 1e-3);
    EXPECT_NEAR(c.world_to_screen_point({5 * 16.0f / 9, 0, 10}).x, 1600, 1e-2);
    // The camera itself is not touched: half the height stays 5, while half the width shrinks to 5
    // * 9 / 16, about 2.81 units.
    engine.system<Input>().inject_resize(900, 1600);
    EXPECT_NEAR(c.world_to_screen_point({5 * 9.0f / 16, 0, 10}).x, 900, 1e-2);
}

TEST_F(CameraTest, MainCameraIsTheEnabledOneTaggedMainCamera) {
    Camera& untagged = camera({0, 0, 0}, {0, 0, 0}, false);
    Camera& off = camera({0, 0, 0}, {0, 0, 0}, false);
    off.game_object().set_tag("MainCamera");
    off.set_enabled(false);
    // One camera is enabled but lacks the tag, the other has the tag but is disabled, so neither
    // will do.
    EXPECT_EQ(Camera::main(engine), nullptr);
    Camera& on = camera({0, 0, 0}, {0, 0, 0}, false);
    on.game_object().set_tag("MainCamera");
    EXPECT_EQ(Camera::main(engine), &on);
    // An inactive object rules its camera out even though the component itself is still enabled.
    on.game_object().set_active(false);
    EXPECT_EQ(Camera::main(engine), nullptr);

    untagged.depth = 2;
    off.set_enabled(true);
    off.depth = -1;
    // The list leaves out the camera on the inactive object and runs from low depth to high: -1
    // comes before 2, although the untagged camera was created first.
    std::vector<Camera*> all = Camera::all(engine);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], &off);
    EXPECT_EQ(all[1], &untagged);
}

}  // namespace
}  // namespace qx
