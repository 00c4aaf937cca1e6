// Animation state machines: which state the parameters select, and who hears of it.
#include "platform/animation/animator.hpp"
#include "platform/media_testing.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Runs Animator components inside a small test world and checks what their parameters make them
// do. Controllers are parsed from JSON, handed to the AnimationLibrary, and pointed to by an
// Animator on a "Robot" object whose children are the parts the clips move. Tests set parameters,
// step frames, then read the current state, the children's pose, the warnings logged, or the names
// collected by a listener sitting on the same object. Clips have to be in the library before a
// controller that names them is parsed.
struct StateLog : Behaviour, AnimatorStateListener {
    std::vector<std::string> entered;
    // The name arrives as a view, so it is copied into a string that stays valid after the call.
    void on_state_enter(Animator&, std::string_view state) override { entered.emplace_back(state); }
};

struct Walker : Behaviour {
    int steps = 0;
    void Step() { ++steps; }
    // Publishing Step under its name lets the walk animation reach it without knowing this type;
    // the robot asset test counts the calls.
    static void describe(Schema<Walker>& s) { s.operation("Step", &Walker::Step); }
};

// From Idle, idleAnimID 2 leads to Wave, and Wave has no condition to leave by, just the end of
// its clip. Any value above 4 leads to Dance from whichever state is current. Dance has neither a
// clip nor a transition of its own out, so a robot that gets there stays.
constexpr const char* robot = R"({
  "parameters": {"running": false, "idleAnimID": 0},
  "entry": "Idle",
  "states": [{"name": "Idle", "clip": "robot_idle"}, {"name": "Walk", "clip": "robot_walk"},
             {"name": "Wave", "clip": "wave"}, {"name": "Dance"}],
  "transitions": [
    {"from": "Idle", "to": "Walk", "when": {"running": true}},
    {"from": "Walk", "to": "Idle", "when": {"running": false}},
    {"from": "Idle", "to": "Wave", "when": {"idleAnimID": 2}},
    {"from": "Wave", "to": "Idle", "at_end": true},
    {"from": "any", "to": "Dance", "when": {"idleAnimID": {"greater": 4}}}
  ]})";

class Animators : public testing::TestWorld {
protected:
    // The wave clip is added here because parsing a controller fails on a clip name the library
    // does not know. Its one curve lifts Body from height 1 to 2 over half a second, which gives
    // the tests a pose they can work out by hand.
    Animators() {
        engine.registry().add<Walker>();
        AnimationClip wave;
        std::string error;
        EXPECT_TRUE(parse_animation_clip("wave", Json::parse(R"({"name": "Wave", "length": 0.5,
            "curves": [{"path": "Body", "position": [[0, [0, 1, 0]], [0.5, [0, 2, 0]]]}]})"), wave, error))
            << error;
        library().add_clip(std::move(wave));
    }
    AnimationLibrary& library() { return engine.system<AnimationLibrary>(); }
    // The controller is moved into the library and the library's own reference is returned,
    // because an Animator keeps a plain pointer to it. A pointer to the local would dangle as soon
    // as this returns.
    const AnimatorController& controller(const char* json) {
        AnimatorController c;
        std::string error;
        EXPECT_TRUE(parse_animator_controller("robot", Json::parse(json), library(), c, error)) << error;
        return library().add_controller(std::move(c));
    }
    Animator& animator(const AnimatorController& c) {
        GameObject& go = object("Robot");
        // The object stays inactive while it is put together, so the controller, the listener and
        // the children are all in place when activation starts the Animator.
        go.set_active(false);
        for (const char* child : {"Body", "LegLeft", "LegRight"}) object(child, &go.transform());
        auto* a = go.add_component<Animator>();
        a->controller = &c;
        log = go.add_component<StateLog>();
        go.set_active(true);
        return *a;
    }
    // Works only for an object built by animator(), which makes the Body child; the result of find
    // is used without a null check.
    float body_height(Animator& a) { return a.transform().find("Body")->local_position().y; }
    // Points at the listener of the robot built last and is null until animator() has run. The
    // game object owns the component.
    StateLog* log = nullptr;
};

TEST_F(Animators, ABoolParameterSelectsTheStateAndItsEnterIsHeardOnce) {
    Animator& a = animator(controller(robot));
    EXPECT_EQ(a.current_state(), "") << "the entry state comes with the first step";
    frames(1);
    EXPECT_EQ(a.current_state(), "Idle");
    a.set_bool("running", true);
    EXPECT_TRUE(a.get_bool("running"));
    // The condition holds on all five frames, yet the log below has one "Walk": staying in a state
    // is not entering it.
    frames(5);
    EXPECT_TRUE(a.is_in_state("Walk"));
    EXPECT_EQ(log->entered, (std::vector<std::string>{"Idle", "Walk"}));
    a.set_bool("running", false);
    frames(1);
    EXPECT_EQ(a.current_state(), "Idle");
    // The third entry is the return to Idle, so coming back to an earlier state is reported like a
    // first visit.
    EXPECT_EQ(log->entered.size(), 3u);
}

TEST_F(Animators, IntegerConditionsAndTheEndOfAClip) {
    Animator& a = animator(controller(robot));
    frames(1);
    a.set_integer("idleAnimID", 2);
    frames(1);
    EXPECT_EQ(a.current_state(), "Wave");
    // Cleared while the wave is still playing. Wave does not look at this parameter, so the clip
    // is not cut short, but with 2 still set Idle would lead straight back to Wave.
    a.set_integer("idleAnimID", 0);
    seconds(0.3f);
    // At 0.3 s of a 0.5 s clip the height is 1 + 0.6 = 1.6. Body rises 2 units a second, so the
    // tolerance of 0.05 allows 0.025 s of frame rounding.
    EXPECT_NEAR(body_height(a), 1 + 0.3f / 0.5f, 0.05f) << "the state's clip poses the children";
    EXPECT_EQ(a.current_state(), "Wave");
    // Together with the seconds before, this makes about 0.6 s, past the clip's 0.5 s.
    seconds(0.3f);
    EXPECT_EQ(a.current_state(), "Idle") << "back once the clip has played through";
    // A transition from any state does not enter its own state again and again.
    a.set_integer("idleAnimID", 9);
    frames(10);
    EXPECT_EQ(a.current_state(), "Dance");
    EXPECT_EQ(log->entered, (std::vector<std::string>{"Idle", "Wave", "Idle", "Dance"}));
    // Taking a transition does not use up or reset the parameter that caused it.
    EXPECT_EQ(a.get_integer("idleAnimID"), 9);
}

TEST_F(Animators, ParametersItDoesNotHaveAreWarnedAboutAndChangeNothing) {
    Animator& a = animator(controller(robot));
    a.set_bool("flying", true);
    // Were the 1 converted to true, the robot would be in Walk two frames later; the Idle below
    // shows that the value was refused.
    a.set_integer("running", 1);  // a bool, not an integer
    frames(2);
    EXPECT_EQ(a.current_state(), "Idle");
    EXPECT_FALSE(a.get_bool("flying"));
    EXPECT_TRUE(logged("Robot: Animator.set_bool: no bool parameter \"flying\" in robot"));
    EXPECT_TRUE(logged("Robot: Animator.set_integer: no integer parameter \"running\" in robot"));
}

TEST_F(Animators, LeavingStartsAfreshAtTheEntryWithDefaults) {
    Animator& a = animator(controller(robot));
    // Set before the first step, so parameters can be changed before there is a current state.
    a.set_bool("running", true);
    frames(2);
    ASSERT_EQ(a.current_state(), "Walk");
    a.game_object().set_active(false);
    // The default is back as soon as the object is inactive, not just after it is activated again.
    EXPECT_FALSE(a.get_bool("running"));
    a.game_object().set_active(true);
    frames(1);
    EXPECT_EQ(a.current_state(), "Idle");
}

TEST_F(Animators, TheRobotAssetWalksAndItsStepsAreHeard) {
    std::string error;
    ASSERT_TRUE(testing::load_scene_text(engine, R"({"objects": [{"name": "Bot",
        "children": [{"name": "Body"}, {"name": "LegLeft"}, {"name": "LegRight"}],
        "components": [{"type": "Animator", "controller": "train_robot"}, {"type": "Walker"}]}]})", error))
        << error;
    auto* a = engine.find("Bot")->get_component<Animator>();
    auto* w = engine.find("Bot")->get_component<Walker>();
    frames(1);
    a->set_bool("running", true);
    seconds(1.6f);  // two passes of the walk: two steps each
    EXPECT_EQ(a->current_state(), "Walk");
    EXPECT_EQ(w->steps, 4);
    // The bad name fails the load itself, so a misspelt controller shows up before any frame runs.
    EXPECT_FALSE(testing::load_scene_text(engine, R"({"objects": [{"name": "Bot", "components": [
        {"type": "Animator", "controller": "dragon"}]}]})", error));
    EXPECT_NE(error.find("Animator.controller: unknown animator controller \"dragon\""), std::string::npos) << error;
}

// Each pair is a controller and the words its error must contain, led by the path to the faulty
// entry. The "above" case is close to the valid {"greater": 4} form, so an unknown comparison is
// refused rather than ignored.
TEST_F(Animators, BadControllerFilesSayWhatAndWhere) {
    testing::expect_rejections(
        {
            {R"({"states": []})", "states: expected a list of at least one state"},
            {R"({"states": [{"name": "A", "clip": "nothing_here"}]})", "states[0]: clip: unknown animation clip \"nothing_here\""},
            {R"({"states": [{"name": "A"}, {"name": "A"}]})", "states[1]: name: a second state \"A\""},
            {R"({"entry": "B", "states": [{"name": "A"}]})", "entry: no state \"B\""},
            {R"({"parameters": {"speed": 1.5}, "states": [{"name": "A"}]})", "parameters: speed: expected true, false"},
            {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "at_end": true}]})",
             "transitions[0]: to: no state \"C\""},
            {R"({"states": [{"name": "A"}], "transitions": [{"from": "any", "to": "A", "when": {"go": true}}]})",
             "transitions[0]: when: go: no such parameter"},
            {R"({"parameters": {"go": false}, "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": {"go": 1}}]})",
             "transitions[0]: when: go: expected true or false"},
            {R"({"parameters": {"n": 0}, "states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "when": {"n": {"above": 1}}}]})",
             "transitions[0]: when: n: expected a whole number or"},
            {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
             "transitions[0]: a transition needs \"when\" conditions or \"at_end\""},
        },
        [this](const Json& j, std::string& error) {
            // A fresh controller for each case keeps what one failed parse left behind out of the
            // next.
            AnimatorController out;
            return parse_animator_controller("c", j, library(), out, error);
        });
}

}  // namespace
}  // namespace qx
