#pragma once
// A question for grown-ups on a panel: the sum of two three-digit numbers, asked anew every time
// the panel shows. A correct answer raises correct and opens what the panel guards.
#include "menus/menu2019.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/input_field.hpp"

namespace qx {

class ParentalGate : public Behaviour {
public:
    int FirstNumber = 0;
    int SecondNUmber = 0;
    int Solution = 0;
    Ref<Text> FirstNumberString;
    Ref<Text> SecondNUmberString;
    Ref<InputField> inputField;
    bool correct = false;
    Ref<Text> inputFieldText;
    Ref<Menu2019> menu2019;  // scene data; nothing here uses it
    bool settingsPage = false;
    Ref<GameObject> instructionsButton;
    Ref<GameObject> moregamesButton;
    // Shown on a correct answer, in place of this panel: what the gate guards.
    Ref<GameObject> unlockedPanel;

    void UpdateSolution();

    void on_enable() override;
    void start() override;
    static void describe(Schema<ParentalGate>& s);

private:
    void new_question();
};

// The whole decimal number in a typed answer, spaces around it allowed; none for anything else.
std::optional<int> parse_answer(std::string_view text);

}  // namespace qx
