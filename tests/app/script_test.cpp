// Input scripts: steps run at their time; a step that cannot run says which and why.
#include "app/script.hpp"

#include "platform/input/input.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/slider.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Target for call steps. describe() publishes the two methods under the names a script writes
// after the type, as in Throttle.SpeedSlider, and the fields record what arrived.
struct Throttle : Behaviour {
    float speed = 0;
    int starts = 0;
    void SpeedSlider(float v) { speed = v; }
    void GogoStart() { ++starts; }
    static void describe(Schema<Throttle>& s) {
        s.operation("SpeedSlider", &Throttle::SpeedSlider).operation("GogoStart", &Throttle::GogoStart);
    }
};

class Scripts : public testing::TestWorld {
protected:
    Scripts() {
        // The type has to be in the registry before a script can find it by name. Nesting Train
        // under TrainComplete gives the path TrainComplete/Train used in the steps.
        Registry::global().add<Throttle>();
        GameObject& root = object("TrainComplete");
        throttle = object("Train", &root.transform()).add_component<Throttle>();
    }
    Throttle* throttle;
};

TEST_F(Scripts, CallStepsRunAtTheirTimeWithConvertedArguments) {
    Script s;
    std::string error;
    // The later step is listed first, so the test fails if steps run in list order. A step's time
    // is inclusive: nothing more runs at 0.49, and the 0.5 step runs when the clock reaches 0.5.
    ASSERT_TRUE(s.parse(R"([{"at": 0.5, "call": "TrainComplete/Train:Throttle.SpeedSlider", "args": [8]},
                            {"at": 0, "call": "TrainComplete/Train:Throttle.GogoStart"}])",
                        "s.json", error))
        << error;
    ASSERT_TRUE(s.run_due(engine, 0.0, error)) << error;
    EXPECT_EQ(throttle->starts, 1) << "steps run in time order";
    EXPECT_EQ(throttle->speed, 0);
    ASSERT_TRUE(s.run_due(engine, 0.49, error));
    EXPECT_EQ(throttle->speed, 0);
    ASSERT_TRUE(s.run_due(engine, 0.5, error));
    EXPECT_EQ(throttle->speed, 8) << "a whole number reaches a float parameter";
    EXPECT_TRUE(s.finished());
}

TEST_F(Scripts, StepErrorsNameTheStep) {
    struct Case {
        const char* text;
        const char* message;
    };
    // These are well formed, so parse() accepts them and the failure comes when the step runs and
    // its names are looked up. The cases fail in turn at the object, the component, the number of
    // arguments and the type of an argument.
    const Case cases[] = {
        {R"([{"at": 0, "call": "Nowhere:Throttle.GogoStart"}])", "step 1 (at 0 s): no object \"Nowhere\""},
        {R"([{"at": 0, "call": "TrainComplete/Train:Missing.GogoStart"}])", "has no Missing"},
        {R"([{"at": 0, "call": "TrainComplete/Train:Throttle.SpeedSlider"}])", "no operation \"SpeedSlider\" taking 0 arguments"},
        {R"([{"at": 0, "call": "TrainComplete/Train:Throttle.SpeedSlider", "args": ["fast"]}])", "argument 1 of SpeedSlider must be a number"},
    };
    for (const Case& c : cases) {
        Script s;
        std::string error;
        ASSERT_TRUE(s.parse(c.text, "s.json", error)) << error;
        EXPECT_FALSE(s.run_due(engine, 0, error));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    // These fail in parse() itself, on the form of the step. Whether A:B.C exists is not asked at
    // this stage, since parse() is given no engine to look in.
    const Case parse_cases[] = {
        {R"({"at": 0})", "expected a list of steps"},
        {R"([{"call": "A:B.C"}])", "step 1: \"at\": expected a time"},
        {R"([{"at": 1, "call": "nocolon"}])", "expected \"object/path:Type.Operation\""},
        {R"([{"at": 1, "call": "A:B.C", "key": "Quit"}])", "exactly one of"},
        {R"([{"at": 1, "slider": "Canvas/Speed"}])", "\"value\": expected a number"},
        {R"([{"at": 1, "tap": [640]}])", "\"tap\": expected a screen point [x, y]"},
        {R"([{"at": 1, "tap": "middle"}])", "\"tap\": expected a screen point"},
        {R"([{"at": 1, "tap": [1, 2], "key": "Quit"}])", "exactly one of call, click, slider, key, tap"},
    };
    for (const Case& c : parse_cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, "s.json", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

// What the user interface and the keys did, as a game behaviour hears it.
struct Dashboard : Behaviour {
    int goes = 0;
    std::vector<float> speeds;
    int quits = 0, zooms = 0;
    std::vector<glm::vec2> held;  // where the pointer was held, frame by frame
    void Go() { ++goes; }
    void Speed(float v) { speeds.push_back(v); }
    // get_button_down is true for the frame in which a button goes down, so adding it counts
    // presses and not frames held. The pointer is recorded on each held frame, so a tap lasting
    // two frames would leave two entries.
    void update() override {
        const Input& input = engine().system<Input>();
        quits += input.get_button_down("Quit");
        zooms += input.get_button_down("ZoomIn");
        if (input.pointer_held()) held.push_back(input.pointer_position());
    }
    static void describe(Schema<Dashboard>& s) { s.operation("Go", &Dashboard::Go).operation("Speed", &Dashboard::Speed); }
};

// A small scene from files: a button, a slider, a hidden and a locked button, and a label.
class UiScripts : public ::testing::Test {
protected:
    UiScripts() {
        testing::register_all_types();
        // The constructor runs for each test, but a static is initialised once per process, so
        // Dashboard is added a single time. The comma operator makes the result true after the
        // call.
        static const bool registered = (Registry::global().add<Dashboard>(), true);
        (void)registered;
        // Go is at the centre of the canvas, and the other visible controls are shifted 300 or 500
        // units from it so that a click meets one of them. Hidden and Locked are there for the
        // clicks that must be refused.
        assets.write("scenes/Main.json", R"({"objects": [
          {"name": "Game", "components": [{"type": "Dashboard"}]},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Go", "components": [{"type": "RectTransform", "size_delta": [200, 100]}, {"type": "Image"},
              {"type": "Button", "on_click": [{"target": {"ref": "Game"}, "call": "Dashboard.Go"}]}]},
            {"name": "Speed", "components": [{"type": "RectTransform", "size_delta": [400, 40], "anchored_position": [0, -300]},
              {"type": "Image"},
              {"type": "Slider", "min_value": -10, "max_value": 10,
               "on_value_changed": [{"target": {"ref": "Game"}, "call": "Dashboard.Speed"}]}]},
            {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]},
            {"name": "Locked", "components": [{"type": "RectTransform", "anchored_position": [500, 0]}, {"type": "Image"},
              {"type": "Button", "interactable": false}]},
            {"name": "Label", "components": [{"type": "RectTransform", "anchored_position": [-500, 0]}, {"type": "Text", "text": "hi"}]},
            {"name": "Answer", "components": [{"type": "RectTransform", "size_delta": [200, 80], "anchored_position": [0, 300]},
              {"type": "Image"}, {"type": "InputField"}]}
          ]}]})");
        EngineOptions o;
        o.assets_dir = assets.path();
        engine = std::make_unique<Engine>(o);
        // This size decides what a tap can reach: (960, 540) is the middle of the screen and so of
        // Go.
        engine->system<Input>().inject_resize(1920, 1080);
        std::string error;
        EXPECT_TRUE(engine->load_scene_now("Main", &error)) << error;
        dashboard = engine->find("Game")->get_component<Dashboard>();
    }
    // Runs the script as sim does, a step before the frame it is due in; false with error set
    // when a step fails.
    bool run(const std::string& steps, int frames) {
        Script script;
        if (!script.parse(steps, "ui.json", error)) return false;
        // Time starts at 0 in each run and moves 0.02 s a frame, so a step at 0.1 is due at f = 5.
        // Running steps ahead of tick() lets that same frame handle the input they inject.
        for (int f = 0; f < frames; ++f) {
            if (!script.run_due(*engine, f * 0.02, error)) return false;
            engine->tick(0.02f);
        }
        return true;
    }

    // Declared before engine so that it is destroyed after it: the engine is given this folder as
    // its assets directory.
    testing::TempAssets assets;
    std::unique_ptr<Engine> engine;
    Dashboard* dashboard = nullptr;
    std::string error;
};

TEST_F(UiScripts, ClickTapsTheButtonThroughTheInterface) {
    ASSERT_TRUE(run(R"([{"at": 0, "click": "Canvas/Go"}, {"at": 0.1, "click": "Canvas/Go"}])", 10)) << error;
    EXPECT_EQ(dashboard->goes, 2);
}

TEST_F(UiScripts, SliderSetsTheValueAsADragWouldAndFires) {
    // The listener is called once for each step and hears the value after limiting, so 25 arrives
    // as 10, the same number value() reports.
    ASSERT_TRUE(run(R"([{"at": 0, "slider": "Canvas/Speed", "value": 8}, {"at": 0.02, "slider": "Canvas/Speed", "value": 25}])", 3))
        << error;
    EXPECT_EQ(engine->find("Canvas/Speed")->get_component<Slider>()->value(), 10);
    EXPECT_EQ(dashboard->speeds, (std::vector<float>{8, 10})) << "clamped to the slider's range";
}

TEST_F(UiScripts, KeyPressesAndReleasesTheNamedButton) {
    // Two buttons can go down at the same moment. The second Quit counts as a new press only if
    // the first was released in between, so a count of 2 checks the release too.
    ASSERT_TRUE(run(R"([{"at": 0, "key": "Quit"}, {"at": 0, "key": "ZoomIn"}, {"at": 0.1, "key": "Quit"}])", 10)) << error;
    EXPECT_EQ(dashboard->quits, 2);
    EXPECT_EQ(dashboard->zooms, 1);
    EXPECT_FALSE(engine->system<Input>().get_button("Quit")) << "released again";
}

TEST_F(UiScripts, TypeGoesIntoTheFieldThatAClickFocused) {
    // The click comes first because typing needs a focused field. The later type step adds to the
    // text instead of replacing it: 57 and then 9 give 579.
    ASSERT_TRUE(run(R"([{"at": 0, "click": "Canvas/Answer"}, {"at": 0.1, "type": "57"}, {"at": 0.14, "type": "9"}])", 10))
        << error;
    EXPECT_EQ(engine->find("Canvas/Answer")->get_component<InputField>()->text(), "579");
}

TEST_F(UiScripts, TapHoldsAFingerOnThePointForOneFrameAndTheInterfaceHearsIt) {
    // The first point lies on no control, so it adds to held but not to goes.
    ASSERT_TRUE(run(R"([{"at": 0, "tap": [100, 900]}, {"at": 0.1, "tap": [960, 540]}])", 10)) << error;
    EXPECT_EQ(dashboard->held, (std::vector<glm::vec2>{{100, 900}, {960, 540}}));
    EXPECT_EQ(dashboard->goes, 1) << "the second tap landed on the button";
}

TEST_F(UiScripts, StepsThatCannotRunNameTheStepAndWhy) {
    struct Case {
        const char* step;
        const char* message;
    };
    // Hidden is found and then refused, not reported as missing, so the message tells the two
    // apart. Valid x ends at 1919 on this screen, which makes 1920 the first whole number too
    // large.
    const Case cases[] = {
        {R"({"at": 0, "click": "Canvas/Stop"})", "step 1 (at 0 s): no object \"Canvas/Stop\" in the running scene"},
        {R"({"at": 0, "click": "Canvas/Label"})", "\"Canvas/Label\" has no Button or InputField"},
        {R"({"at": 0, "click": "Canvas/Speed"})", "\"Canvas/Speed\" has no Button or InputField"},
        {R"({"at": 0, "click": "Canvas/Hidden"})", "\"Canvas/Hidden\" is hidden"},
        {R"({"at": 0, "click": "Canvas/Locked"})", "\"Canvas/Locked\" is not interactable"},
        {R"({"at": 0, "slider": "Canvas/Go", "value": 1})", "\"Canvas/Go\" has no Slider"},
        {R"({"at": 0, "slider": "Nowhere", "value": 1})", "no object \"Nowhere\""},
        {R"({"at": 0, "key": "Jump"})", "unknown key \"Jump\""},
        {R"({"at": 0, "type": "123"})", "no input field has the focus"},
        {R"({"at": 0, "tap": [1920, 10]})", "(1920, 10) is outside the 1920x1080 screen"},
        {R"({"at": 0, "tap": [-1, 10]})", "(-1, 10) is outside"},
    };
    // The cases share one engine, so a refused step must leave nothing behind; the zero count of
    // goes at the end confirms it for the button.
    for (const Case& c : cases) {
        EXPECT_FALSE(run(std::string("[") + c.step + "]", 1)) << c.step;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
    EXPECT_EQ(dashboard->goes, 0);
}

}  // namespace
}  // namespace qx
