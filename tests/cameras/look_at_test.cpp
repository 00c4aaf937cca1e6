// Look-at and touch cameras: turning to a target, following at an offset, pinch zoom limits,
// drag to look and the turntable.
#include "cameras/look_at.hpp"
#include "cameras/look_at_ortho.hpp"
#include "cameras/look_at_over.hpp"
#include "cameras/look_at_static.hpp"
#include "cameras/look_at_zoom.hpp"
#include "cameras/simple_camera_rotator.hpp"
#include "cameras/touch_look.hpp"
#include "cameras/touch_look_limited.hpp"

#include "platform/math.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Drives the look-at, follow and touch cameras with injected touches and counted frames, and reads
// the result from the camera's transform or zoom value. The fixture supplies a target and a camera
// object; each test adds the component it needs, sets its fields and lets frames pass. Touches are
// given in screen pixels, and a gesture needs a frame between pressing and moving, so that the
// move is seen as a step from a known place. A frame lasts 0.02 s, and the expected angles are
// worked out from that.
class LookTest : public testing::TestWorld {
protected:
    LookTest() {
        target = &object("Target").transform();
        target->set_position({0, 0, 10});
        cam = &object("Camera");
        camera = cam->add_component<Camera>();
    }
    Input& input() { return engine.system<Input>(); }
    // Two fingers at y 540 moving from x a0 and b0 to a1 and b1 in one frame (one finger: the
    // first alone; three: a third one held still).
    void pinch(float a0, float a1, float b0, float b1, int fingers = 2) {
        std::vector<std::pair<glm::vec2, glm::vec2>> f = {{{a0, 540}, {a1, 540}}, {{b0, 540}, {b1, 540}}};
        if (fingers == 1) f.pop_back();
        if (fingers == 3) f.push_back({{960, 900}, {960, 900}});
        for (std::size_t i = 0; i < f.size(); ++i) input().inject_touch_down(static_cast<std::int64_t>(i), f[i].first);
        frames(1);
        for (std::size_t i = 0; i < f.size(); ++i) input().inject_touch_move(static_cast<std::int64_t>(i), f[i].second);
        frames(1);
        for (std::size_t i = 0; i < f.size(); ++i) input().inject_touch_up(static_cast<std::int64_t>(i), f[i].second);
        // The lift is played out before the caller goes on, so the next pinch begins with new
        // touches and not as a jump of these.
        frames(2);
    }
    Transform* target;
    GameObject* cam;
    Camera* camera;
};

TEST_F(LookTest, LookAtTurnsPartWayEachFrame) {
    auto* l = cam->add_component<LookAt>();
    l->target = Ref<Transform>(target);
    target->set_position({10, 0, 0});  // 90 degrees to the right
    frames(2);
    const float first = angle(cam->transform().rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_GT(first, 0.5f);
    EXPECT_LT(first, 3) << "0.5 a second x 0.02 s: a small part of the turn each frame";
    // 12 s at 1% a frame leave 0.99 to the power 600, about 0.24%, of the 90 degrees: some 0.2
    // degrees.
    frames(600);
    EXPECT_GT(cam->transform().forward().x, 0.999f);
}

TEST_F(LookTest, LookAtZoomTurnsFasterAsTheLevelRunsAndZoomsOnlyAwayFromTheSides) {
    auto* z = cam->add_component<LookAtZoom>();
    z->target = Ref<Transform>(target);
    z->PersCam = Ref<Camera>(camera);
    z->minFieldOfView = 20;
    z->maxFieldOfView = 70;
    camera->field_of_view = 50;
    target->set_position({10, 0, 0});
    frames(2);
    EXPECT_NEAR(angle(cam->transform().rotation(), glm::quat(1, 0, 0, 0)), (0.02f + 0.04f) * 2, 1e-3f)
        << "each frame at most game time x speed degrees";
    // At speed 2 the limits of 0.04, 0.08, 0.12 and so on add up to 0.04 x k(k + 1) / 2 degrees
    // after k frames, which passes 90 at frame 67, well within the 102 run so far.
    frames(100);
    EXPECT_GT(cam->transform().forward().x, 0.9999f) << "after a few seconds it faces the target at once";

    // 1920 wide: the middle runs from x 192 to 1728, both ends excluded.
    struct Case {
        float a, b;
        bool zooms;
    };
    for (Case c : {Case{400, 1500, true}, {150, 1500, false}, {400, 1800, false}, {192, 1500, false}, {400, 1728, false}, {193, 1727, true}}) {
        camera->field_of_view = 50;
        // Fingers ending at 400 and 1500 start at 350 and 1550: the gap shrinks from 1200 to 1100,
        // and 100 px at 0.005 a pixel widen the view from 50 to 50.5.
        pinch(c.a - 50, c.a, c.b + 50, c.b);  // closing by 100 px, the fingers ending at a and b
        EXPECT_FLOAT_EQ(camera->field_of_view, c.zooms ? 50.5f : 50) << c.a << " " << c.b;
    }
    // At 1 degree a pixel, closing by 900 px and then spreading by 1400 px go far past both
    // limits. The fingers end inside the middle of the screen, otherwise neither pinch would zoom
    // at all.
    z->perspectiveZoomSpeed = 1;
    pinch(450, 900, 1450, 1000);
    EXPECT_FLOAT_EQ(camera->field_of_view, 70);
    pinch(900, 200, 1000, 1700);
    EXPECT_FLOAT_EQ(camera->field_of_view, 20);
}

TEST_F(LookTest, OrthographicZoomsStopAtTheirLimitsAndIgnoreOneOrThreeFingers) {
    auto* over = cam->add_component<LookAtOver>();
    over->OrthCam = Ref<Camera>(camera);
    over->target = Ref<Transform>(target);
    GameObject& other = object("Static");
    Camera* second = other.add_component<Camera>();
    auto* stat = other.add_component<LookAtStatic>();
    stat->StaticCam = Ref<Camera>(second);
    camera->orthographic_size = 50;
    second->orthographic_size = 50;
    frames(1);
    pinch(800, 820, 1100, 1080);  // closing by 40 px: bigger by 40 x 0.025
    EXPECT_FLOAT_EQ(camera->orthographic_size, 51);
    EXPECT_FLOAT_EQ(second->orthographic_size, 51);
    for (int fingers : {1, 3}) {
        pinch(800, 820, 1100, 1080, fingers);
        EXPECT_FLOAT_EQ(camera->orthographic_size, 51) << fingers << " fingers";
        EXPECT_FLOAT_EQ(second->orthographic_size, 51);
    }
    // The static camera lands on 6 exactly (51 - 45), so only the second pinch tries its lower
    // limit; the other camera is stopped at 10 by the first.
    for (int i = 0; i < 2; ++i) pinch(900, 0, 1000, 1900);  // spreading by 1800 px: 45 smaller each
    EXPECT_FLOAT_EQ(camera->orthographic_size, 10);
    EXPECT_FLOAT_EQ(second->orthographic_size, 6);
    // Three are needed for the higher limit: from 10 the size goes to 55, 100, then 145 cut to
    // 125, while the static one goes to 51, then 96 cut to 90.
    for (int i = 0; i < 3; ++i) pinch(0, 900, 1900, 1000);
    EXPECT_FLOAT_EQ(camera->orthographic_size, 125);
    EXPECT_FLOAT_EQ(second->orthographic_size, 90);
}

TEST_F(LookTest, OverHeadKeepsAboveTheTargetAndStaticFindsTheTrain) {
    GameObject& complete = object("TrainComplete");
    GameObject& train = object("Train", &complete.transform());
    // stat is given no target: it has to find this object, nested two levels below TrainComplete,
    // by itself.
    GameObject& aim = object("CameraTarget", &train.transform());
    auto* stat = object("Static").add_component<LookAtStatic>();
    auto* over = cam->add_component<LookAtOver>();
    over->target = Ref<Transform>(target);
    over->OverHead = true;
    over->OrthCam = Ref<Camera>(camera);
    cam->transform().set_position({0, 40, 0});
    target->set_position({7, 2, -3});
    frames(2);
    EXPECT_EQ(cam->transform().position(), glm::vec3(7, 40, -3));
    EXPECT_EQ(stat->target.get(), &aim.transform());
}

TEST_F(LookTest, OrthoFollowsAtItsOffsetWithoutTurning) {
    auto* o = cam->add_component<LookAtOrtho>();
    o->target = Ref<Transform>(target);
    o->X = 10;
    o->Y = 20;
    o->Z = -10;
    cam->transform().set_rotation(from_euler({30, 45, 0}));
    frames(10);
    // The goal is the target's (0, 0, 10) plus the offset (10, 20, -10), that is (10, 20, 0), some
    // 22 from the start at the origin.
    const float part = glm::distance(cam->transform().position(), glm::vec3(10, 20, 0));
    EXPECT_GT(part, 1) << "smoothed, not there at once";
    frames(300);
    EXPECT_NEAR(glm::distance(cam->transform().position(), glm::vec3(10, 20, 0)), 0, 1e-3f);
    EXPECT_NEAR(angle(cam->transform().rotation(), from_euler({30, 45, 0})), 0, 1e-3f);
}

TEST_F(LookTest, TouchLookActsOnlyOnADragInsideTheMiddleOfTheScreen) {
    input().inject_resize(1920, 1080);
    auto* look = cam->add_component<TouchLook>();
    frames(1);
    // Pointer positions are from the top; the area is x 240..1680, y 135..945 from the bottom.
    struct Case {
        glm::vec2 at;
        bool turns;
    };
    for (Case c : {Case{{960, 540}, true}, {{239, 540}, false}, {{240, 540}, true}, {{1680, 540}, false}, {{1679, 540}, true},
                   {{960, 1080 - 134}, false}, {{960, 1080 - 136}, true}, {{960, 1080 - 945}, false}}) {
        cam->transform().set_rotation(glm::quat(1, 0, 0, 0));
        // The finger starts 10 px left of the tested place, so the edge cases show that its
        // present place counts: 230 to 240 turns the camera though it began outside, 1670 to 1680
        // does not though it began inside.
        input().inject_touch_down(1, c.at - glm::vec2(10, 0));
        frames(1);
        input().inject_touch_move(1, c.at);  // 10 px to the right in a 0.02 s frame
        frames(1);
        const float yaw = wrap_angle(cam->transform().local_euler_angles().y);
        EXPECT_NEAR(yaw, c.turns ? -1 : 0, 1e-4f) << c.at.x << ", " << c.at.y;
        input().inject_touch_up(1, c.at);
        frames(2);
    }
    look->invertX = true;
    look->invertY = true;
    cam->transform().set_rotation(glm::quat(1, 0, 0, 0));
    input().inject_touch_down(1, {960, 540});
    frames(1);
    input().inject_touch_move(1, {970, 530});  // right and up
    frames(1);
    EXPECT_NEAR(wrap_angle(cam->transform().local_euler_angles().y), 1, 1e-4f);
    EXPECT_NEAR(wrap_angle(cam->transform().local_euler_angles().x), 1, 1e-4f);
    frames(1);
    EXPECT_NEAR(wrap_angle(cam->transform().local_euler_angles().y), 1, 1e-4f) << "a finger held still turns nothing";
    input().inject_touch_up(1, {970, 530});
    frames(1);
}

TEST_F(LookTest, TouchLookLimitedSkipsAHugeSidewaysStep) {
    input().inject_resize(1920, 1080);
    auto* look = cam->add_component<TouchLookLimited>();
    look->sensitivityX = 500;
    frames(1);
    input().inject_touch_down(1, {500, 540});
    frames(1);
    // 500 px x sensitivity 500 x 0.02 s gives the 5000 degrees.
    input().inject_touch_move(1, {1000, 530});  // 500 px: a yaw of -5000 degrees
    frames(1);
    EXPECT_EQ(cam->transform().rotation(), glm::quat(1, 0, 0, 0)) << "the pitch is skipped with it";
    // Measured from x 1000, where the skipped step ended, so that step is not made up for later: 5
    // x 500 x 0.02 = 50.
    input().inject_touch_move(1, {1005, 530});  // 5 px: -50 degrees
    frames(1);
    EXPECT_NEAR(wrap_angle(cam->transform().local_euler_angles().y), -50, 1e-3f);
}

TEST_F(LookTest, TurntableTurnsMinus15DegreesASecond) {
    cam->add_component<SimpleCameraRotator>();
    // Tilted by 20 degrees so that the camera's own up axis and the world's differ; on a level
    // camera the check of the up axis could not tell them apart.
    cam->transform().set_rotation(from_euler({20, 0, 0}));
    frames(1);  // the start frame
    const glm::quat before = cam->transform().rotation();
    frames(50);
    EXPECT_NEAR(angle(before, cam->transform().rotation()), 15, 1e-3f);
    const glm::vec3 up_before = before * glm::vec3(0, 1, 0);
    EXPECT_NEAR(glm::dot(up_before, cam->transform().up()), 1, 1e-5f) << "about its own up axis";
    // angle() gives 15 for a turn of -15, so the direction needs a check of its own.
    EXPECT_LT(signed_angle(before * glm::vec3(0, 0, 1), cam->transform().forward(), up_before), 0);
}

}  // namespace
}  // namespace qx
