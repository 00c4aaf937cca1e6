// Input scripts: steps run at their time; a step that cannot run says which and why.
#include "app/script.hpp"

#include "test_world.hpp"

namespace qx {
namespace {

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
        Registry::global().add<Throttle>("Throttle");
        GameObject& root = object("TrainComplete");
        throttle = object("Train", &root.transform()).add_component<Throttle>();
    }
    Throttle* throttle;
};

TEST_F(Scripts, CallStepsRunAtTheirTimeWithConvertedArguments) {
    Script s;
    std::string error;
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
    const Case parse_cases[] = {
        {R"({"at": 0})", "expected a list of steps"},
        {R"([{"call": "A:B.C"}])", "step 1: \"at\": expected a time"},
        {R"([{"at": 1, "call": "nocolon"}])", "expected \"object/path:Type.Operation\""},
        {R"([{"at": 1, "call": "A:B.C", "key": "Quit"}])", "exactly one of"},
        {R"([{"at": 1, "slider": "Canvas/Speed"}])", "\"value\": expected a number"},
    };
    for (const Case& c : parse_cases) {
        Script s;
        std::string error;
        EXPECT_FALSE(s.parse(c.text, "s.json", error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace qx
