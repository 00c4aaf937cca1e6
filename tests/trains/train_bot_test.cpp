// The train robot on the "RobotYard" level: the transformation both ways and its timings, the
// robot walking to touched ground, the home area and its button, and the endless demo.
#include "cameras/look_at_ortho.hpp"
#include "cameras/look_at_zoom.hpp"
#include "combat/aim_gun.hpp"
#include "foundation/literals.hpp"
#include "foundation/object_pooler.hpp"
#include "platform/math.hpp"
#include "platform/camera.hpp"
#include "platform/input/input.hpp"
#include "test_world.hpp"
#include "trains/train_bot_controller.hpp"
#include "trains/train_bot_demo.hpp"
#include "trains/train_bot_release.hpp"

namespace qx {
namespace {

// Runs the train robot in the loaded "RobotYard" scene, where the release component turns the
// train into a robot and back while the controller walks the robot to touched points. Touches are
// injected as screen pixels and travel through input, camera and navigation mesh as a player's
// would. Time advances in steps of 1/60 s, so the 2 s transformation is exactly 120 frames and can
// be checked to the frame. The separate demo test at the end builds its own engine and records
// which of three models is visible over time.
class TrainBotTest : public ::testing::Test {
protected:
    TrainBotTest() {
        testing::register_all_types();
        // The size matches the limits tap checks against, so a projected point and an injected
        // touch share the same pixel space.
        engine.system<Input>().inject_resize(1280, 720);
        EXPECT_TRUE(engine.load_scene_now("RobotYard"));
        release = engine.find("TrainComplete/Train/BotTrain")->get_component<TrainBotRelease>();
        bot = engine.find("TrainComplete/Train/BotTrain/TrainBott");
        controller = bot->get_component<TrainBotController>();
        agent = bot->get_component<NavMeshAgent>();
        driver = release->driver.get();
        // One frame passes before the train is started and given its speed, so the driver has been
        // through a tick when it gets these calls.
        frames(1);
        driver->GogoStart();
        driver->SpeedSlider(6);
    }
    // The check sits in the destructor, so each test on this fixture also fails if anything was
    // logged as an error; the last log line is printed as a hint.
    ~TrainBotTest() override { EXPECT_EQ(engine.log().count(LogLevel::error), 0u) << last_line(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.tick(1.0f / 60);
    }
    // Adding 0.5 before the cut to int rounds to the nearest frame: a product such as 2.1 * 60
    // that lands just below 126 still gives 126 frames.
    void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
    std::string last_line() const { return engine.log().lines().empty() ? "" : engine.log().lines().back().text; }
    glm::vec3 at(const GameObject& go) const { return go.transform().position(); }
    // A finger on the screen where the camera shows this point.
    glm::vec2 tap(glm::vec3 world) {
        const glm::vec3 s = Camera::main(engine)->world_to_screen_point(world);
        EXPECT_TRUE(s.x > 0 && s.x < 1280 && s.y > 0 && s.y < 720) << "not on the screen: " << s.x << ", " << s.y;
        tap_screen({s.x, s.y});
        return {s.x, s.y};
    }
    // Down in the next frame, up in the one after; a third lets the next tap start afresh.
    void tap_screen(glm::vec2 px) {
        Input& input = engine.system<Input>();
        // Each tap takes a new finger number, and the matching release reuses it, so successive
        // taps are not mistaken for one touch.
        input.inject_touch_down(++finger, px);
        input.inject_touch_up(finger, px);
        frames(3);
    }
    // Out of the train and standing, with the camera settled on the robot.
    void robot_out() {
        seconds(2);
        // The train drives for 2 s first, so it is released on the move. Of the 3 s that follow, 2
        // s go to the transformation and the last one to the camera.
        release->ReleaseTheTrainBot();
        seconds(3);
        ASSERT_TRUE(bot->active_self());
    }
    // Walks to a point the given way off home and waits until it stands.
    void walk_to(glm::vec3 p, float most_seconds = 12) {
        tap(p);
        // Looks again every 0.1 s and stops on arrival or when the time is up, at most 120 rounds
        // for 12 s. Running out of time is not reported here, so callers have to check where the
        // robot ended.
        for (int i = 0; i < most_seconds * 10 && agent->remaining_distance() > agent->stopping_distance; ++i) seconds(0.1f);
    }

    // The engine is the first member and so is destroyed last; the pointers below refer to things
    // inside it and own nothing.
    Engine engine;
    TrainBotRelease* release = nullptr;
    GameObject* bot = nullptr;
    TrainBotController* controller = nullptr;
    NavMeshAgent* agent = nullptr;
    Driver* driver = nullptr;
    std::int64_t finger = 100;
};

TEST_F(TrainBotTest, ReleaseBrakesHidesTheTrainAndTwoSecondsLaterTheRobotTakesOver) {
    seconds(2);
    release->ReleaseTheTrainBot();
    EXPECT_TRUE(release->isTransforming);
    EXPECT_TRUE(driver->cutGUI) << "the train brakes";
    EXPECT_FALSE(release->slider->interactable);
    EXPECT_FALSE(release->button->interactable);
    EXPECT_FALSE(release->Train->active_self());
    EXPECT_TRUE(release->TransformerBot->active_self());
    EXPECT_FLOAT_EQ(release->transformAnim->state("Take 001")->speed, 2);
    seconds(1);
    // Pressed at frame 60. If this restarted the wait, the robot would appear at frame 180 and not
    // at 60 + 59 + 1 = 120.
    release->ReleaseTheTrainBot();  // a second press while it transforms changes nothing
    frames(59);
    EXPECT_FALSE(bot->active_self()) << "not before 2 s";
    EXPECT_TRUE(driver->enabled());
    frames(1);
    EXPECT_TRUE(bot->active_self());
    EXPECT_FALSE(release->TransformerBot->active_self());
    EXPECT_FALSE(driver->enabled());
    EXPECT_FALSE(release->isTransforming);
    EXPECT_TRUE(release->centerMarker->trainBotting);
    EXPECT_EQ(release->lookAtOrtho->target.get(), &bot->transform());
    EXPECT_TRUE(release->homeProjection->active_self());
    // Home is derived from the train: its position less rest_offset. The robot stands there, and
    // the target marker hangs 5 above it.
    const glm::vec3 stood = at(*release->Train) - TrainBotRelease::rest_offset;
    EXPECT_NEAR(glm::distance(release->transformPosition, stood), 0, 1e-4f) << "home is where the train stopped";
    EXPECT_NEAR(glm::distance(at(*bot), release->transformPosition), 0, 1e-3f);
    EXPECT_NEAR(glm::distance(at(*release->targetProjection), release->transformPosition + glm::vec3(0, 5, 0)), 0, 1e-3f);
    // A second transformation begun by the press one second in would have ended within these 3 s
    // and shown up as a change.
    seconds(3);
    EXPECT_TRUE(bot->active_self()) << "one transformation only: it was not started twice";
    EXPECT_EQ(engine.find("TrainComplete/Train/HeightAdjuster/Body"), nullptr) << "the ordinary look went at start";
}

TEST_F(TrainBotTest, CaptureRunsTheClipBackwardsAndHandsTheTrainBackAfterTwoSeconds) {
    robot_out();
    // Taken before the capture, because the robot is hidden at once and the model has to appear in
    // its place.
    const glm::vec3 robot_at = at(*bot);
    release->StartTimedCapture();
    EXPECT_FALSE(bot->active_self());
    EXPECT_FALSE(release->targetProjection->active_self());
    ASSERT_TRUE(release->TransformerBot->active_self());
    EXPECT_NEAR(glm::distance(at(*release->TransformerBot), robot_at), 0, 1e-4f) << "the model stands where the robot stood";
    const AnimationState* clip = release->transformAnim->state("Take 001");
    EXPECT_FLOAT_EQ(clip->speed, -2);
    // With a speed of -2 the clip must begin at its end; starting at 0 would leave nothing to play
    // backwards.
    EXPECT_FLOAT_EQ(clip->time, clip->length());
    EXPECT_TRUE(clip->playing);
    // The hand-over falls on frame 120, so after 119 frames the train is still hidden.
    frames(119);
    EXPECT_FALSE(release->Train->active_self());
    frames(1);
    EXPECT_TRUE(release->Train->active_self());
    EXPECT_FALSE(release->TransformerBot->active_self());
    EXPECT_TRUE(driver->enabled());
    EXPECT_FALSE(release->centerMarker->trainBotting);
    EXPECT_EQ(release->lookAtOrtho->target.get(), &release->Train->transform());
    EXPECT_FALSE(release->homeProjection->active_self());
    EXPECT_NEAR(glm::distance(at(*release->TransformerBot), release->transformPosition), 0, 0.01f) << "glided back to rest";
}

TEST_F(TrainBotTest, ATouchWalksTheRobotThereAndATouchOffTheMeshOrOnNothingChangesNothing) {
    robot_out();
    const glm::vec3 home = controller->transformPosition;
    const glm::vec3 goal = home + glm::vec3(-7, 0, 9);
    tap(goal);
    EXPECT_TRUE(controller->mRunning);
    EXPECT_NEAR(glm::distance(agent->destination(), goal), 0, 0.5f);
    // Counted after the first touch has been logged. A touch that hits something adds one line,
    // which separates a hit off the mesh from a touch on nothing.
    const std::size_t lines = engine.log().lines().size();
    EXPECT_EQ(last_line().front(), '(') << "the touched point is logged";

    tap({-8, 4, 38});  // the top of the barn, far from any walkable ground
    EXPECT_EQ(engine.log().lines().size(), lines + 1) << "a hit, logged";
    EXPECT_NEAR(glm::distance(agent->destination(), goal), 0, 0.5f) << "but off the mesh: the way stays";

    // Looking up at the sky nothing is under the finger.
    Transform& cam = Camera::main(engine)->transform();
    // Switched off before the rotation is set, so that it does not steer the camera during the
    // three frames of the tap.
    cam.game_object().get_component<LookAtZoom>()->set_enabled(false);
    cam.set_rotation(from_euler({-60, 0, 0}));
    tap_screen({640, 100});
    EXPECT_EQ(engine.log().lines().size(), lines + 1);
    EXPECT_NEAR(glm::distance(agent->destination(), goal), 0, 0.5f);

    for (int i = 0; i < 100 && agent->remaining_distance() > agent->stopping_distance; ++i) seconds(0.1f);
    const glm::vec3 end = agent->destination();
    // Compared in x and z only, since the height of the ground under the finger may differ from
    // that of the goal.
    EXPECT_LT(glm::distance(glm::vec2(end.x, end.z), glm::vec2(goal.x, goal.z)), 0.6f) << "the ground under the finger";
    EXPECT_LE(glm::distance(at(*bot), end), agent->stopping_distance + 0.01f);
    EXPECT_FALSE(controller->mRunning);
    EXPECT_FALSE(bot->get_component<Animator>()->get_bool("running"));
    EXPECT_NEAR(glm::distance(at(*release->targetProjection), agent->destination() + glm::vec3(0, 5, 0)), 0, 1e-3f)
        << "the marker hovers over the destination";
}

TEST_F(TrainBotTest, TheButtonWorksOnlyAtHomeAndComingHomeTurnsTheRobotBack) {
    robot_out();
    // The robot already stands in the home area here. The capture hangs on outside having been
    // true, so waiting at home must not trigger it.
    seconds(2);
    EXPECT_TRUE(bot->active_self()) << "standing at home without having left: still a robot";
    EXPECT_FALSE(controller->outside);
    Button& button = *controller->transformButton;
    // Set by hand, so that the later checks can tell a button left alone during the walk from one
    // switched off on standing still outside.
    button.interactable = true;
    AimGun& gun = *controller->trainBotAimGun;
    // Starts a repeating call for the capture to cancel; without it the check of is_invoking would
    // hold with nothing done.
    gun.invoke_repeating("Shoot", 0.5f, 0.5f);

    const glm::vec3 home = controller->transformPosition;
    const glm::vec3 away = home + glm::vec3(11, 0, 3);
    tap(away);
    // Two seconds are enough to leave the home area but not to arrive, which the assertion on
    // mRunning confirms.
    seconds(2);
    ASSERT_TRUE(controller->mRunning);
    EXPECT_GT(glm::distance(at(*bot), home), controller->switchableDistance) << "out of the home area";
    EXPECT_TRUE(button.interactable) << "while it walks the button keeps its state";
    // The same world point is touched again, now from where the camera has moved to, and this time
    // the robot is left to arrive.
    walk_to(away);
    EXPECT_FALSE(button.interactable) << "standing outside: the button is off";
    EXPECT_TRUE(controller->outside);

    // About 2.24 units from home, since 2 * 2 + 1 * 1 = 5: the robot need not return to the exact
    // spot to be captured.
    walk_to(home + glm::vec3(-2, 0, 1));
    EXPECT_FALSE(bot->active_self()) << "home again: the capture began at once";
    EXPECT_FALSE(controller->outside);
    EXPECT_TRUE(button.interactable);
    EXPECT_TRUE(release->slider->interactable);
    EXPECT_FALSE(driver->cutGUI);
    EXPECT_FALSE(gun.is_invoking("Shoot"));
    // Slightly more than the 2 s of the capture, so the driver is running again before its
    // position is taken.
    seconds(2.1f);
    ASSERT_TRUE(driver->enabled());
    const glm::vec3 before = at(driver->game_object());
    driver->SpeedSlider(8);
    seconds(2);
    EXPECT_GT(glm::distance(at(driver->game_object()), before), 10) << "the train drives again";
}

TEST_F(TrainBotTest, StandingTheRobotFacesItsSelectedTarget) {
    robot_out();
    GameObject* post = engine.find("Obstacles/EnemyPostWest");
    controller->selectedTarget = Ref<GameObject>(post);
    seconds(1);
    glm::vec3 to = at(*post) - at(*bot);
    // With the height dropped, only the heading counts. A dot product of 0.999 between unit
    // vectors allows a little over 2.5 degrees.
    to.y = 0;
    EXPECT_GT(glm::dot(bot->transform().forward(), glm::normalize(to)), 0.999f);
}

TEST_F(TrainBotTest, TheRobotsGunFiresAtAPostInRangeAndTellsTheRobot) {
    robot_out();
    const AimGun& gun = *controller->trainBotAimGun;
    const GameObject& post = *engine.find("Obstacles/EnemyPostWest");
    const glm::vec3 home = at(*bot);
    EXPECT_FALSE(gun.isFiring) << "every post is out of range at home";
    // Goes three tenths of the way to the post, which brings the gun into range without walking up
    // to the target.
    walk_to(glm::mix(home, at(post), 0.3f));
    ASSERT_TRUE(gun.isFiring);
    EXPECT_EQ(controller->selectedTarget.get(), &post) << "the gun tells the robot what it fires at";
    const ObjectPooler& pooler = *ObjectPooler::instance();
    // Counts the bullets in the pool's used list. Before the first shot there may be no entry
    // under that key, and that counts as 0.
    const auto shots = [&] {
        auto it = pooler.poolUsedDictionary.find(pools::bullet);
        return it == pooler.poolUsedDictionary.end() ? 0u : it->second.size();
    };
    EXPECT_GT(shots(), 0u);
    // Back home the post is out of range again, so the gun must stop firing and also clear the
    // target it gave the robot.
    walk_to(home + glm::vec3(-2, 0, 1));
    EXPECT_FALSE(gun.isFiring);
    EXPECT_FALSE(controller->selectedTarget);
}

TEST(TrainBotDemoTest, ShowsTrainTransformationRobotAndBackForEver) {
    testing::register_all_types();
    Engine engine;
    auto part = [&](const char* name, bool active) {
        GameObject& go = engine.create_object(name);
        go.set_active(active);
        return &go;
    };
    GameObject* train = part("Train", true);
    GameObject* model = part("Transformer", false);
    GameObject* robot = part("Robot", false);
    auto* anim = model->add_component<Animation>();
    anim->clips = {engine.system<AnimationLibrary>().clip("robot_transform")};
    GameObject& show = engine.create_object("Show");
    // Kept inactive until the references are set, so the demo does not run with half of its links
    // missing.
    show.set_active(false);
    auto* demo = show.add_component<TrainBotDemo>();
    demo->Train = Ref<GameObject>(train);
    demo->TransformerBot = Ref<GameObject>(model);
    demo->TrainBott = Ref<GameObject>(robot);
    demo->transformAnim = Ref<Animation>(anim);
    show.set_active(true);
    // Seen at the middle of each half second: T train, M the model, R the robot.
    std::string seen;
    // One round lasts 16 s, so 68 half seconds cover two rounds and the first 2 s of a third,
    // which shows that the loop begins again.
    for (int half = 0; half < 2 * 34; ++half) {
        // 15 frames before the look and 15 after make half a second; looking in the middle keeps
        // the sample a quarter of a second away from the changes.
        for (int i = 0; i < 15; ++i) engine.tick(1.0f / 60);
        // The robot is asked first, then the model, then the train, so if two are active at once
        // the earlier one names the sample; '-' means that none is visible.
        seen += robot->active_self() ? 'R' : model->active_self() ? 'M' : train->active_self() ? 'T' : '-';
        for (int i = 0; i < 15; ++i) engine.tick(1.0f / 60);
    }
    // 4 + 12 + 12 + 4 = 32 letters of half a second each make the 16 s round.
    const std::string round = "MMMM" + std::string(12, 'R') + std::string(12, 'M') + "TTTT";
    EXPECT_EQ(seen, round + round + "MMMM") << "2 s, 6 s, 6 s, 2 s, and again";
    EXPECT_EQ(engine.log().count(LogLevel::error), 0u);
}

}  // namespace
}  // namespace qx
