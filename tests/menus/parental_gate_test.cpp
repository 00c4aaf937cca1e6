// The parental gate: a fresh sum each showing, from the one random generator, and the answers
// that open it and those that do not.
#include "menu_world.hpp"
#include "menus/parental_gate.hpp"

namespace qx {
namespace {

// Tests a gate that asks for the sum of two random numbers before it opens. A question is drawn
// each time the gate is shown, its numbers go into the two texts and their sum into Solution.
// answer() types into the field and calls UpdateSolution(), which judges the typed text against
// that sum. What a right answer then hides or shows depends on settingsPage, which gate() sets
// while building.
class Gate : public testing::MenuWorld {
protected:
    Gate() { EXPECT_TRUE(engine.load_scene_now("Settings")); }
    ParentalGate& gate(bool settings_page = false) {
        GameObject& go = build("Gate", [&](GameObject& g) {
            g_ = g.add_component<ParentalGate>();
            g_->FirstNumberString = object("First", &g.transform()).add_component<Text>();
            g_->SecondNUmberString = object("Second", &g.transform()).add_component<Text>();
            GameObject& field = object("Answer", &g.transform());
            g_->inputFieldText = object("Typed", &field.transform()).add_component<Text>();
            g_->inputField = field.add_component<InputField>();
            // Links the field to the Text that displays it, so the first test can check that the
            // typed value and the displayed one are both cleared.
            g_->inputField->text_component = g_->inputFieldText;
            g_->settingsPage = settings_page;
            // These three objects stand outside the gate, so hiding the gate doesn't hide them and
            // their state shows what the gate itself did.
            g_->instructionsButton = &object("Instructions");
            g_->moregamesButton = &object("MoreGames");
            g_->unlockedPanel = &object("GrownUps");
            g_->unlockedPanel->set_active(false);
        });
        frames(1);
        return *go.get_component<ParentalGate>();
    }
    void answer(ParentalGate& g, const std::string& text) {
        g.inputField->set_text(text);
        g.UpdateSolution();
    }
    ParentalGate* g_ = nullptr;
};

TEST_F(Gate, EachShowingAsksAFreshSumOfThreeDigitNumbers) {
    ParentalGate& g = gate();
    // Both extremes start outside the range of the draws, so the first number replaces them.
    int lowest = 1000, highest = 0, repeats = 0, last = g.FirstNumber;
    // 400 showings with two numbers each make 800 draws from the 400 values between 100 and 499.
    for (int i = 0; i < 400; ++i) {
        for (int n : {g.FirstNumber, g.SecondNUmber}) {
            lowest = std::min(lowest, n);
            highest = std::max(highest, n);
        }
        EXPECT_EQ(g.Solution, g.FirstNumber + g.SecondNUmber);
        EXPECT_EQ(g.FirstNumberString->text, std::to_string(g.FirstNumber));
        EXPECT_EQ(g.SecondNUmberString->text, std::to_string(g.SecondNUmber));
        g.inputField->set_text("123");
        // Hiding and showing the object counts as a new showing: it draws another sum and empties
        // the field filled just before.
        g.game_object().set_active(false);
        g.game_object().set_active(true);
        EXPECT_EQ(g.inputFieldText->text, "") << "the shown answer is cleared";
        EXPECT_EQ(g.inputField->text(), "");
        // Independent draws match the previous first number about once in 400, so around one
        // repeat is expected over the loop and 10 leaves ample room.
        repeats += g.FirstNumber == last;
        last = g.FirstNumber;
    }
    EXPECT_EQ(lowest, 100);
    EXPECT_EQ(highest, 499);
    EXPECT_LT(repeats, 10) << "two showings in a row give independent questions";
}

TEST_F(Gate, OnlyTheSumOpensIt) {
    // The text is read as a whole number: spaces around it and a leading plus are accepted, but a
    // space inside, a decimal part or an extra digit is not.
    const struct {
        const char* typed;
        bool opens;
    } cases[] = {{"578", false}, {"abc", false}, {"", false},    {"57 9", false}, {"579.0", false},
                 {"5790", false}, {"579", true},  {" 579", true}, {"579 ", true},  {"+579", true}};
    for (const auto& c : cases) {
        // A new gate for each case, because a right answer hides the gate and both buttons.
        ParentalGate& g = gate(true);
        g.FirstNumber = 123;
        g.SecondNUmber = 456;
        // Set along with the two numbers, since the answer is compared with this stored sum: 123 +
        // 456 = 579.
        g.Solution = 579;
        answer(g, c.typed);
        EXPECT_EQ(g.correct, c.opens) << '"' << c.typed << '"';
        EXPECT_EQ(g.unlockedPanel->active_self(), c.opens) << c.typed;
        EXPECT_EQ(g.game_object().active_self(), !c.opens) << c.typed;
        EXPECT_EQ(g.instructionsButton->active_self(), !c.opens) << c.typed;
        EXPECT_EQ(g.moregamesButton->active_self(), !c.opens) << c.typed;
        EXPECT_EQ(g.Solution, 579) << "a wrong answer keeps the question";
    }
}

TEST_F(Gate, OffTheSettingsPageACorrectAnswerLeavesTheButtons) {
    ParentalGate& g = gate(false);
    // Off the settings page a right answer has to work without a panel to open.
    g.unlockedPanel = nullptr;
    answer(g, std::to_string(g.Solution));
    EXPECT_TRUE(g.correct);
    EXPECT_TRUE(g.instructionsButton->active_self());
    EXPECT_TRUE(g.moregamesButton->active_self());
    EXPECT_TRUE(g.game_object().active_self());
}

TEST_F(Gate, TheQuestionsComeFromTheSeededGenerator) {
    auto first_question = [&](std::uint64_t seed) {
        // Seeding comes before building, because the question is drawn as the gate appears. Each
        // call seeds anew, so the order in which the two calls of a comparison run doesn't matter.
        engine.random().seed(seed);
        ParentalGate& g = gate();
        return std::pair(g.FirstNumber, g.SecondNUmber);
    };
    EXPECT_EQ(first_question(7), first_question(7));
    EXPECT_NE(first_question(7), first_question(8));
}

}  // namespace
}  // namespace qx
