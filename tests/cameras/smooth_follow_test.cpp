// The chase cameras: the shared follow step at several step rates, the drift, zoom and limits.
#include "cameras/car_smooth_follow.hpp"
#include "cameras/car_smooth_follow_static.hpp"
#include "cameras/sphere_smooth_follow.hpp"

#include "platform/input/input.hpp"
#include "platform/math.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Runs the chase cameras in small worlds and compares where they settle, and how they get there,
// with worked-out figures. FollowTest makes the target, and camera() builds a camera of the wanted
// type behind it; a test then changes something, such as the heading, the finger spread or the
// body's speed, and lets frames pass. Tests about step or frame rates build engines of their own
// with the rate they need. In the fixture's world one frame is one physics step, so figures per
// step can be read as figures per frame. Turns are measured through wrap_angle, because 350 and 10
// are only 20 apart.
float heading(const Transform& t) { return to_euler(t.rotation()).y; }

class FollowTest : public testing::TestWorld {
protected:
    FollowTest() { target = &object("Train").transform(); }

    template <class T>
    T& camera(float distance = 20) {
        // distance is what the camera is asked for, usedDistance what it has reached. Setting both
        // alike starts it without a gap to close; a test that wants a gap changes one afterwards.
        GameObject& cam = object("Camera");
        cam.transform().set_position({0, 5, -distance});
        T* f = cam.add_component<T>();
        f->target = Ref<Transform>(target);
        f->distance = distance;
        f->usedDistance = distance;
        return *f;
    }
    Input& input() { return engine.system<Input>(); }
    // Two fingers from one spread to another, a frame apart, lifted in the frame after.
    void pinch(float from, float to) {
        // The gesture takes four frames in all: one down, one moved, two after the lift. Tests of
        // the drift count these as four steps of 0.001.
        const glm::vec2 c(960, 540);
        input().inject_touch_down(1, c - glm::vec2(from / 2, 0));
        input().inject_touch_down(2, c + glm::vec2(from / 2, 0));
        frames(1);
        input().inject_touch_move(1, c - glm::vec2(to / 2, 0));
        input().inject_touch_move(2, c + glm::vec2(to / 2, 0));
        frames(1);
        input().inject_touch_up(1, c - glm::vec2(to / 2, 0));
        input().inject_touch_up(2, c + glm::vec2(to / 2, 0));
        frames(2);
    }

    Transform* target;
};

TEST_F(FollowTest, SettlesBehindAndAboveTheTargetLookingAtItAtEveryStepRate) {
    for (float step : {0.01f, 0.02f, 0.04f}) {
        EngineOptions o = options();
        // A tick stays at 0.02 s while the physics step changes: two steps a tick at 0.01, one
        // every other tick at 0.04.
        o.fixed_delta = step;
        Engine e(o);
        Transform& t = e.create_object("Train").transform();
        t.set_position({10, 2, 5});
        t.set_rotation(from_euler({0, 90, 0}));
        GameObject& cam = e.create_object("Camera");
        auto* f = cam.add_component<SphereSmoothFollow>();
        f->target = Ref<Transform>(t);
        f->distance = 12;
        f->height = 6;
        f->lookAtHeight = 1;
        f->usedDistance = 12;
        for (int i = 0; i < 1500; ++i) e.tick(0.02f);  // 30 s
        const glm::vec3 p = cam.transform().position();
        // The target's y of 2 plus the height of 6. A heading of 90 faces +x, so 12 behind x 10 is
        // -2; the look point is 1 above the target, at y 3.
        EXPECT_NEAR(p.y, 8, 0.05f) << "step " << step;
        EXPECT_NEAR(p.x, 10 - 12, 0.05f) << "behind along the heading, step " << step;
        EXPECT_NEAR(p.z, 5, 0.05f) << "step " << step;
        const glm::vec3 look = cam.transform().forward();
        EXPECT_NEAR(glm::dot(look, glm::normalize(glm::vec3(10, 3, 5) - p)), 1, 1e-5f) << "at the target's look point";
    }
}

TEST_F(FollowTest, HeadingSmoothingTakesTheShortWayAndKeepsItsPaceAtEveryStepRate) {
    // The heading after 1 s of a 90 degree turn, from 350 to 80 by way of 0.
    std::vector<float> after;
    for (float step : {0.01f, 0.02f, 0.04f}) {
        EngineOptions o = options();
        o.fixed_delta = step;
        Engine e(o);
        Transform& t = e.create_object("Train").transform();
        t.set_rotation(from_euler({0, 350, 0}));
        GameObject& cam = e.create_object("Camera");
        auto* f = cam.add_component<SphereSmoothFollow>();
        f->target = Ref<Transform>(t);
        f->usedDistance = 20;
        f->rotationSnapTime = 0.3f;
        for (int i = 0; i < 200; ++i) e.tick(0.02f);
        EXPECT_NEAR(heading(cam.transform()), 350, 0.1f);
        t.set_rotation(from_euler({0, 80, 0}));
        float lowest = 360;
        for (int i = 0; i < 50; ++i) {
            e.tick(0.02f);
            // Counted from 350, so a heading of 0 reads as 10 and one of 80 as 90 (80 - 350 =
            // -270, wrapped). Setting off the long way would show as a negative value.
            const float h = wrap_angle(heading(cam.transform()) - 350);  // the turn so far
            lowest = std::min(lowest, h);
        }
        EXPECT_GE(lowest, -0.1f) << "never backwards, step " << step;
        after.push_back(wrap_angle(heading(cam.transform()) - 350));
    }
    EXPECT_GT(after[1], 80) << "0.3 s smoothing has almost done the turn after 1 s";
    EXPECT_NEAR(after[0], after[1], 0.5f) << "the step rate hardly shows";
    EXPECT_NEAR(after[2], after[1], 1.0f);
}

TEST_F(FollowTest, HeadingFrom350To10TurnsPlusTwenty) {
    target->set_rotation(from_euler({0, 350, 0}));
    auto& f = camera<SphereSmoothFollow>();
    f.rotationSnapTime = 0.2f;
    frames(100);
    target->set_rotation(from_euler({0, 10, 0}));
    float turned = 0;
    for (int i = 0; i < 100; ++i) {
        frames(1);
        const float now = wrap_angle(f.currentRotationAngle - 350);
        EXPECT_GE(now, turned - 1e-3f) << "frame " << i;
        turned = now;
    }
    EXPECT_NEAR(turned, 20, 0.05f) << "up through 360, not down through 180";
    EXPECT_NEAR(f.wantedRotationAngle, 10, 1e-3f);
}

TEST_F(FollowTest, CarCameraRisesWithItsDistance) {
    target->set_position({0, 3, 0});
    auto& f = camera<CarSmoothFollow>(30);
    // StartFocal being true means that the drift is over; without it the distance would creep up
    // from 30, and the height with it.
    f.StartFocal = true;
    frames(600);
    EXPECT_FLOAT_EQ(f.height, 15);
    EXPECT_NEAR(f.transform().position().y, 18, 0.01f) << "30 squared over 60 above the target";
    EXPECT_FLOAT_EQ(f.rotationSnapTime, 4) << "forced on the first frame";
    EXPECT_FLOAT_EQ(f.distanceSnapTime, 0.1f);
}

TEST_F(FollowTest, CarCameraDriftsOutUntilItPassesItsStartFocalDistance) {
    auto& f = camera<CarSmoothFollow>(38.9f);
    f.target = {};  // the drift needs no target
    frames(1);
    const float d0 = f.distance;
    frames(10);
    EXPECT_NEAR(f.distance - d0, 0.010f, 1e-4f) << "0.001 a physics step";
    int steps = 0;
    // About 90 steps are left from 38.911 to 39; the cap of 1000 turns a drift that never ends
    // into a failure, not a hang.
    while (!f.StartFocal && steps < 1000) {
        frames(1);
        ++steps;
    }
    ASSERT_TRUE(f.StartFocal);
    EXPECT_GT(f.distance, 39);
    EXPECT_LT(f.distance, 39.001f + 1e-4f) << "settled in the step that first passed it";
    const float settled = f.distance;
    frames(100);
    EXPECT_EQ(f.distance, settled);
}

TEST_F(FollowTest, APinchDuringTheDriftMovesTheDistanceAndTheDriftGoesOnFromThere) {
    auto& f = camera<CarSmoothFollow>(20);
    frames(2);
    const float before = f.distance;
    pinch(200, 600);  // spreading: 400 px closer at 0.025 a pixel
    // 400 x 0.025 = 10 closer, while the drift still adds its 0.001 in each of the pinch's four
    // frames: neither holds up the other.
    EXPECT_NEAR(f.distance, before - 10 + 4 * 0.001f, 1e-3f) << "spreading the fingers brings it closer";
    const float after = f.distance;
    frames(10);
    EXPECT_NEAR(f.distance, after + 0.01f, 1e-4f);
    pinch(600, 100);
    EXPECT_NEAR(f.distance, after + 0.01f + 12.5f + 4 * 0.001f, 1e-3f) << "closing them sends it back";
    EXPECT_FALSE(f.StartFocal);
}

TEST_F(FollowTest, ZoomStaysBetween8And130WhateverAsksIt) {
    auto& f = camera<CarSmoothFollow>(130);
    f.StartFocal = true;
    frames(2);
    input().inject_button_tap("ZoomOut");
    frames(2);
    EXPECT_FLOAT_EQ(f.distance, 130);
    input().inject_button_tap("ZoomIn");
    frames(2);
    // 129, not 130: the press past the limit was not saved up.
    EXPECT_FLOAT_EQ(f.distance, 129);
    pinch(2000, 0);
    EXPECT_FLOAT_EQ(f.distance, 130);
    // 5000 px are worth 125, which would leave 5, so the lower limit of 8 has to step in.
    pinch(0, 5000);
    EXPECT_FLOAT_EQ(f.distance, 8);
    input().inject_button_tap("ZoomIn");
    frames(2);
    EXPECT_FLOAT_EQ(f.distance, 8);
}

TEST_F(FollowTest, APinchOrAPressCountsOnceWhateverTheFrameRate) {
    // 120 frames a second (a physics step every other frame) and 25 (two steps in a frame).
    for (float dt : {1.0f / 120, 0.04f}) {
        EngineOptions o = options();
        Engine e(o);
        Transform& t = e.create_object("Train").transform();
        auto* f = e.create_object("Camera").add_component<CarSmoothFollow>();
        f->target = Ref<Transform>(t);
        f->StartFocal = true;
        f->distance = 50;
        Input& in = e.system<Input>();
        for (int i = 0; i < 4; ++i) e.tick(dt);
        for (int round = 0; round < 3; ++round) {
            in.inject_button_tap("ZoomOut");
            // Three ticks of 1/120 s make 0.025 s, more than one 0.02 s physics step, so each
            // press can be taken up before the next one comes.
            for (int i = 0; i < 3; ++i) e.tick(dt);
        }
        EXPECT_FLOAT_EQ(f->distance, 53) << "frame time " << dt;
        in.inject_touch_down(1, {500, 500});
        in.inject_touch_down(2, {700, 500});
        e.tick(dt);
        // The fingers part by 20 px a tick, 200 px in all, worth 5. A physics step that read only
        // the latest frame's movement would lose some of it at 120 frames a second and count it
        // twice at 25.
        for (int i = 1; i <= 10; ++i) {
            in.inject_touch_move(1, {500 - 10.0f * i, 500});
            in.inject_touch_move(2, {700 + 10.0f * i, 500});
            e.tick(dt);
        }
        for (int i = 0; i < 3; ++i) e.tick(dt);
        EXPECT_NEAR(f->distance, 53 - 200 * 0.025f, 1e-4f) << "frame time " << dt;
    }
}

TEST_F(FollowTest, WithoutABodyTheUsedDistanceStays) {
    auto& sphere = camera<SphereSmoothFollow>(20);
    sphere.usedDistance = 7;
    auto& car = camera<CarSmoothFollow>(20);
    car.usedDistance = 9;
    frames(50);
    EXPECT_FLOAT_EQ(sphere.usedDistance, 7);
    EXPECT_FLOAT_EQ(car.usedDistance, 9);
    // Height is left out: x and z alone, measured from the target at the origin, show the distance
    // in use.
    EXPECT_NEAR(glm::distance(glm::vec2(sphere.transform().position().x, sphere.transform().position().z), glm::vec2(0)), 7, 1e-3f);
}

TEST_F(FollowTest, TheBodysSpeedPushesTheCameraBack) {
    GameObject& loco = target->game_object();
    auto* body = loco.add_component<Rigidbody>();
    body->set_kinematic(true);
    auto& f = camera<SphereSmoothFollow>(20);
    f.parentBody = Ref<Rigidbody>(body);
    f.distanceMultiplier = 0.5f;
    for (int i = 0; i < 300; ++i) {
        // 0.16 m in each 0.02 s frame makes 8 m/s; the body is kinematic, so gravity and forces
        // leave that speed alone.
        body->move_position(body->position() + glm::vec3(0, 0, 8 * 0.02f));
        frames(1);
    }
    EXPECT_NEAR(f.usedDistance, 24, 0.05f) << "20 + 8 m/s x 0.5";
}

TEST_F(FollowTest, StaticCameraKeepsAbove4AndBeyond8) {
    auto& f = camera<CarSmoothFollowStatic>(20);
    auto* body = target->game_object().add_component<Rigidbody>();
    f.parentBody = Ref<Rigidbody>(body);
    f.height = 3;
    frames(2);
    EXPECT_FLOAT_EQ(f.height, 4) << "a scene height of 3 is raised on the first step";
    // LoweringX works on the height and LoweringY on the distance. Five steps of 0.015 take 4.2 to
    // 4.125; nine more reach the floor of 4, where the flag clears, so the later 20 frames are
    // ample.
    f.height = 4.2f;
    f.LoweringX = true;
    f.distance = 8.05f;
    f.LoweringY = true;
    frames(5);
    EXPECT_NEAR(f.height, 4.2f - 5 * 0.015f, 1e-4f);
    EXPECT_NEAR(f.distance, 8.0f, 1e-4f);
    frames(20);
    EXPECT_FLOAT_EQ(f.height, 4);
    EXPECT_FALSE(f.LoweringX);
    EXPECT_FLOAT_EQ(f.distance, 8);
    EXPECT_FALSE(f.LoweringY);

    // No frame runs before the checks, so start_routine has to carry out the routine's first part
    // before it returns.
    f.start_routine(f.AdjustHeightB());
    EXPECT_FLOAT_EQ(f.distance, 50);
    EXPECT_FLOAT_EQ(f.height, 35);
    f.start_routine(f.AdjustHeightA());
    EXPECT_FLOAT_EQ(f.distance, 16);
    EXPECT_FLOAT_EQ(f.height, 16);
}

TEST_F(FollowTest, StaticCameraWithoutABodySaysSoOnceAndStillFollows) {
    auto& f = camera<CarSmoothFollowStatic>(12);
    f.distanceSnapTime = 0.2f;
    // Starts at 0 to leave a way to go: the car and sphere cameras leave usedDistance alone when
    // they have no body, but this one still smooths it towards distance.
    f.usedDistance = 0;
    frames(200);
    EXPECT_EQ(errors(), 1u);
    EXPECT_NEAR(f.usedDistance, 12, 0.01f);
}

}  // namespace
}  // namespace qx
