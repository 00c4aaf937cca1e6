// Keyframe clips played by name: poses, speed, direction, ends, events and loading.
#include "platform/animation/animation.hpp"
#include "platform/math.hpp"
#include "platform/media_testing.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Counts the calls it gets from clip events. An event names its operation as text, so Step has to
// be registered in describe() to be found.
struct Stepper : Behaviour {
    int steps = 0;
    void Step() { ++steps; }
    static void describe(Schema<Stepper>& s) { s.operation("Step", &Stepper::Step); }
};

class Animations : public testing::TestWorld {
protected:
    // The type must be known to the engine before a test adds the component.
    Animations() { engine.registry().add<Stepper>(); }
    AnimationLibrary& library() { return engine.system<AnimationLibrary>(); }
    // Parses a clip from text and moves it into the library under the asset name. The name in the
    // text is a different one: it is what play() and state() go by.
    const AnimationClip& clip(const std::string& asset, const char* json) {
        AnimationClip c;
        std::string error;
        EXPECT_TRUE(parse_animation_clip(asset, Json::parse(json), c, error)) << error;
        return library().add_clip(std::move(c));
    }
    // An object with the given children and an Animation of the given clip assets.
    Animation& animated(std::initializer_list<const char*> children, std::initializer_list<const char*> clips,
                        bool play_automatically = true) {
        GameObject& go = object("Model");
        // Kept inactive while it is put together, so that the Animation wakes with its children
        // and clips in place and can play at once if it is meant to.
        go.set_active(false);
        for (const char* c : children) object(c, &go.transform());
        auto* a = go.add_component<Animation>();
        for (const char* name : clips) {
            std::string error;
            // Looked up by asset, such as "wheel_spin", whereas the tests then ask for the clip
            // inside it, "Take 001".
            a->clips.push_back(library().clip(name, &error));
            EXPECT_NE(a->clips.back(), nullptr) << error;
        }
        a->play_automatically = play_automatically;
        go.set_active(true);
        return *a;
    }
    // Degrees between the child's rotation and a turn about x by pitch.
    float off_pitch(Animation& a, const char* child, float pitch) {
        // Comparing whole rotations avoids the ambiguity of angles: 216 degrees and -144 are the
        // same turn and give a difference of 0.
        return angle(a.transform().find(child)->local_rotation(), from_euler({pitch, 0, 0}));
    }
};

TEST_F(Animations, TheWheelClipSpinsTheWheelsRoundAndRound) {
    Animation& a = animated({"WheelFront", "WheelBack"}, {"wheel_spin"});
    EXPECT_TRUE(a.is_playing("Take 001")) << "it plays by itself";
    // Thirty frames make 0.6 s, as this world runs at fifty a second. The wheel turns once a
    // second, so it stands at 0.6 * 360 = 216 degrees.
    frames(30);  // 0.6 s: past half a turn, where Euler angles would fold
    EXPECT_LT(off_pitch(a, "WheelFront", 216), 0.1f);
    EXPECT_LT(off_pitch(a, "WheelBack", 216), 0.1f);
    // At double speed, 15 frames or 0.3 s advance the clip by 0.6. From 0.6 that makes 1.2, which
    // wraps to 0.2 in a clip one second long, or 72 degrees.
    a.state("Take 001")->speed = 2;
    frames(15);  // 0.6 + 0.6 of clip time: past the end of the loop
    EXPECT_NEAR(a.state("Take 001")->time, 0.2f, 1e-3f);
    EXPECT_LT(off_pitch(a, "WheelFront", 72), 0.1f);
}

TEST_F(Animations, AClipAtSpeedMinusOneRunsBackwardsFromItsEnd) {
    Animation& a = animated({"Deck"}, {"bridge_open"}, false);
    AnimationState* open = a.state("Open");
    ASSERT_NE(open, nullptr);
    // Playing backwards needs a start at the end, since from time 0 there would be nothing left to
    // run. play() has to keep the time set here and not rewind it.
    open->time = open->length();
    open->speed = -1;
    ASSERT_TRUE(a.play("Open"));
    seconds(0.5f);
    // The clip is two seconds long, so half a second back from its end is 1.5, where the deck
    // stands at -70 * 1.5 / 2 = -52.5 degrees.
    EXPECT_NEAR(open->time, 1.5f, 1e-3f);
    EXPECT_LT(off_pitch(a, "Deck", -70 * 1.5f / 2), 0.1f);
    // A little more than the 1.5 s that remain, so the clip gets past its start and stops.
    seconds(1.6f);
    EXPECT_FALSE(a.is_playing());
    EXPECT_LT(off_pitch(a, "Deck", 0), 0.01f) << "it ends on its first pose";
}

TEST_F(Animations, AClipThatDoesNotLoopHoldsItsLastPoseAndRewinds) {
    Animation& a = animated({"Deck"}, {"bridge_open", "bridge_close"}, false);
    EXPECT_FALSE(a.is_playing());
    a.play("Open");
    seconds(2.5f);
    EXPECT_FALSE(a.is_playing());
    EXPECT_LT(off_pitch(a, "Deck", -70), 0.01f);
    // The time goes back to 0 while the deck stays at -70: rewinding a finished clip does not pose
    // the object again.
    EXPECT_FLOAT_EQ(a.state("Open")->time, 0);
    a.play("Close");
    seconds(1);
    EXPECT_TRUE(a.is_playing("Close"));
    EXPECT_LT(off_pitch(a, "Deck", -35), 0.1f);
    a.play("Open");  // playing one clip stops the other where it is
    EXPECT_FALSE(a.is_playing("Close"));
    // A clip that is interrupted keeps its time, here 1 s, unlike one that runs to its end.
    EXPECT_NEAR(a.state("Close")->time, 1, 1e-3f);
    a.stop();
    EXPECT_FALSE(a.is_playing());
    // stop() rewinds every clip, including the one that play() had already interrupted.
    EXPECT_FLOAT_EQ(a.state("Close")->time, 0);
}

TEST_F(Animations, PlayingAClipThatIsNotThereIsWarnedAbout) {
    Animation& a = animated({"Deck"}, {"bridge_open"}, false);
    EXPECT_FALSE(a.play("Take 001"));
    EXPECT_TRUE(logged("Model: Animation.play: no clip \"Take 001\""));
}

TEST_F(Animations, AClipForAChildThatIsNotThereWarnsAndPosesTheRest) {
    Animation& a = animated({"WheelFront"}, {"wheel_spin"});
    frames(10);
    EXPECT_TRUE(logged("Model: clip \"Take 001\" (wheel_spin) animates \"WheelBack\", which is not there"));
    // A missing child costs its own curve and a warning; the front wheel still turns, 0.2 s or 72
    // degrees in ten frames.
    EXPECT_LT(off_pitch(a, "WheelFront", 72), 0.1f);
}

TEST_F(Animations, EventsCallTheirOperationOncePerPass) {
    // The curve has no path and so moves the object itself, which is why this model needs no
    // children.
    clip("stepping", R"({"name": "Walk", "length": 1, "wrap": "loop",
                         "curves": [{"position": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}],
                         "events": [{"time": 0, "call": "Step"}, {"time": 0.5, "call": "Step"}]})");
    Animation& a = animated({}, {"stepping"});
    // Added after the clip has been set going, yet the event at time 0 reaches it, as events are
    // called when frames run.
    auto* s = a.game_object().add_component<Stepper>();
    seconds(2.9f);
    EXPECT_EQ(s->steps, 6);  // 0, 0.5, 1, 1.5, 2, 2.5
    // Running backwards calls the events too, each as the time passes it. The clip's own time
    // wraps, so 2.9 and 1.9 count whole passes as well.
    a.state("Walk")->speed = -1;
    seconds(1);  // back from 2.9 to 1.9: passes 2.5 and 2
    EXPECT_EQ(s->steps, 8);

    // With no wrap given, the clip plays once. One event lies on its very last instant and would
    // be missed if the end were left out; the other names an operation that does not exist, which
    // must not keep Step from being called.
    clip("once", R"({"name": "Once", "length": 1, "curves": [{"scale": [[0, [1, 1, 1]], [1, [2, 2, 2]]]}],
                     "events": [{"time": 1, "call": "Step"}, {"time": 0.5, "call": "Wave"}]})");
    Animation& b = animated({}, {"once"});
    auto* t = b.game_object().add_component<Stepper>();
    seconds(2);
    EXPECT_EQ(t->steps, 1) << "the last instant of a clip that ends counts";
    EXPECT_TRUE(logged("Model: no behaviour here has the operation \"Wave\" that an event of clip \"Once\" calls"));
}

TEST_F(Animations, BadClipFilesSayWhatAndWhere) {
    // Each pair is a faulty clip and a piece of the message it must produce. The messages give the
    // path to the fault with indices from 0, so "scale[1]" is the second key.
    testing::expect_rejections(
        {
            {R"({"length": 1})", "name: missing"},
            {R"({"name": "A", "length": 0})", "length: expected a number from 0.001"},
            {R"({"name": "A", "length": 1, "wrap": "pingpong"})", "wrap: expected \"once\" or \"loop\""},
            {R"({"name": "A", "length": 1, "curves": [{"path": "X"}]})", "curves[0]: a curve needs position"},
            {R"({"name": "A", "length": 1, "curves": [{"rotation": [[0, [0, 0, 0]], [2, [1, 0, 0]]]}]})",
             "curves[0]: rotation[1]: the time 2 lies outside the clip"},
            {R"({"name": "A", "length": 1, "curves": [{"scale": [[0.5, [1, 1, 1]], [0.2, [1, 1, 1]]]}]})",
             "curves[0]: scale[1]: keys must go forward in time"},
            {R"({"name": "A", "length": 1, "curves": [{"position": [[0, [0, 0]]]}]})", "curves[0]: position[0]: expected [x, y, z]"},
            {R"({"name": "A", "length": 1, "curves": [{"position": 3}]})", "curves[0]: position: expected a list"},
            {R"({"name": "A", "length": 1, "events": [{"time": 0.5}]})", "events[0]: call: missing"},
        },
        [](const Json& j, std::string& error) {
            // A fresh clip for each text, so nothing parsed from one can carry over into the next.
            AnimationClip out;
            return parse_animation_clip("a", j, out, error);
        });
}

TEST_F(Animations, ASceneNamesClipAssetsAndAnUnknownOneIsALoadError) {
    std::string error;
    ASSERT_TRUE(testing::load_scene_text(engine, R"({"objects": [{"name": "Bridge",
        "children": [{"name": "Deck"}],
        "components": [{"type": "Animation", "clips": ["bridge_open", "bridge_close"], "play_automatically": false}]}]})",
                                         error))
        << error;
    auto* a = engine.find("Bridge")->get_component<Animation>();
    ASSERT_EQ(a->states().size(), 2u);
    // The states follow the order of the clip list and bear the clips' own names, not those of the
    // assets.
    EXPECT_EQ(a->states()[1].name(), "Close");
    EXPECT_FALSE(testing::load_scene_text(engine, R"({"objects": [{"name": "Car", "components": [
        {"type": "Animation", "clips": ["car_drive"]}]}]})", error));
    // The message leads from the file over the object and field to the place in the list, so the
    // wrong name can be found in a large scene.
    EXPECT_NE(error.find("test.json: Car: Animation.clips: [0]: unknown animation clip \"car_drive\""), std::string::npos)
        << error;
}

}  // namespace
}  // namespace qx
