/*
 * Asks for the sum of two random numbers and checks the typed answer. Each enabling empties the
 * field and draws a new question; UpdateSolution then reads the field, and only a parsed number
 * equal to Solution has an effect. A wrong or unreadable answer changes nothing, so the same
 * question can be tried again.
 */
#include "menus/parental_gate.hpp"

#include <charconv>

#include "platform/engine.hpp"

namespace qx {

// Trims blanks, drops a plus sign and parses the rest as an int: " +465 " gives 465, while "46a",
// a blank text or a number too large for int gives none.
std::optional<int> parse_answer(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    // std::from_chars does not accept a leading plus sign.
    if (text.starts_with('+')) text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end must be checked too: "46a"
    // parses as 46 but ends early.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

void ParentalGate::new_question() {
    FirstNumber = engine().random().range(100, 500);
    SecondNUmber = engine().random().range(100, 500);
    // Kept in step with the two shown numbers: 120 and 345 make 465.
    Solution = FirstNumber + SecondNUmber;
    FirstNumberString->text = std::to_string(FirstNumber);
    SecondNUmberString->text = std::to_string(SecondNUmber);
}

void ParentalGate::on_enable() {
    inputFieldText->text.clear();
    // The field keeps what was typed unless told: the answer to the last question must not stay.
    if (inputField) inputField->set_text_without_notify("");
    new_question();
}

// The first showing asks twice; the later question is the one that stands.
void ParentalGate::start() { new_question(); }

void ParentalGate::UpdateSolution() {
    // An empty optional differs from every int, so an unreadable answer returns here as well.
    if (parse_answer(inputField->text()) != Solution) return;
    correct = true;
    if (settingsPage) {
        instructionsButton->set_active(false);
        moregamesButton->set_active(false);
    }
    if (unlockedPanel) {
        unlockedPanel->set_active(true);
        // Comes last, since it switches off the object this component sits on.
        game_object().set_active(false);
    }
}

void ParentalGate::describe(Schema<ParentalGate>& s) {
    s.field("FirstNumber", &ParentalGate::FirstNumber)
        .field("SecondNUmber", &ParentalGate::SecondNUmber)
        .field("Solution", &ParentalGate::Solution)
        .field("FirstNumberString", &ParentalGate::FirstNumberString)
        .field("SecondNUmberString", &ParentalGate::SecondNUmberString)
        .field("inputField", &ParentalGate::inputField)
        .field("correct", &ParentalGate::correct)
        .field("inputFieldText", &ParentalGate::inputFieldText)
        .field("menu2019", &ParentalGate::menu2019)
        .field("settingsPage", &ParentalGate::settingsPage)
        .field("instructionsButton", &ParentalGate::instructionsButton)
        .field("moregamesButton", &ParentalGate::moregamesButton)
        .field("unlockedPanel", &ParentalGate::unlockedPanel)
        .operation("UpdateSolution", &ParentalGate::UpdateSolution);
}

}  // namespace qx
