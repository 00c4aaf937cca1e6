/*
 * Connects the settings controls to the stored preferences. start copies the stored difficulty and
 * quality into whichever texts and sliders are set; after that each slider operation writes its
 * new value back to the preferences and to its text. Quality also takes effect at once through
 * apply_quality, while difficulty is only stored here.
 */
#include "menus/purchase.hpp"

#include <charconv>
#include <cmath>

#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "menus/language.hpp"
#include "menus/quality.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"

namespace qx {

std::string decimal_text(float value) {
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back as the same float. That
    // always fits in 32 characters, and as no terminator is written, the string is built from the
    // end pointer.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

void Purchase::start() {
    const Prefs& prefs = engine().prefs();
    const int difficulty = prefs.get_int(keys::difficultyLevelQuorlex);
    // Each control is checked on its own, because a screen may have only some of them.
    if (number) number->text = std::to_string(difficulty);
    if (mSlider) mSlider->set_value(static_cast<float>(difficulty));
    const float quality = prefs.get_float(keys::qualityLevelQuorlex);
    if (qualityNumber) qualityNumber->text = decimal_text(quality);
    if (qSlider) qSlider->set_value(quality);
}

void Purchase::SpeedSlider(float value) {
    engine().prefs().set_int(keys::difficultyLevelQuorlex, static_cast<int>(value));
    // Unlike start, this needs number to be set: a screen with this slider must have its text too.
    number->text = decimal_text(value);
}

void Purchase::QualitySlider(float value) {
    engine().prefs().set_float(keys::qualityLevelQuorlex, value);
    qualityNumber->text = decimal_text(value);
    // The raw slider value is passed on; apply_quality does the conversion, so 4 selects level 3.
    apply_quality(engine(), value);
}

void Purchase::ResetAccomplishments() {
    // The flags are cleared before the language is looked up, so the reset happens even when no
    // confirmation can be shown.
    reset_level_flags(engine().prefs());
    const std::optional<Language> language = spoken_system_language(engine());
    if (!language || !resetText) return;  // a language the game does not speak leaves the text as it is
    // The texts are in English, German, Spanish, Russian and Chinese, in that order.
    resetText->text = in_language<std::string>(*language, "stars have been reset!", "Sterne wurden zurückgesetzt",
                                               "las estrellas han sido reiniciadas", "звезды были сброшены",
                                               "星星已被重置");
}

void Purchase::ResetStars() { reset_level_won_flags(engine().prefs()); }

void Purchase::MainMenu() { engine().load_scene(scenes::Menu); }
void Purchase::Workshop() { engine().load_scene(scenes::Workshop); }
void Purchase::Settings() { engine().load_scene(scenes::Settings); }

void Purchase::describe(Schema<Purchase>& s) {
    s.field("number", &Purchase::number)
        .field("qualityNumber", &Purchase::qualityNumber)
        .field("mSlider", &Purchase::mSlider)
        .field("qSlider", &Purchase::qSlider)
        .field("resetText", &Purchase::resetText)
        .operation("SpeedSlider", &Purchase::SpeedSlider)
        .operation("QualitySlider", &Purchase::QualitySlider)
        .operation("ResetAccomplishments", &Purchase::ResetAccomplishments)
        .operation("ResetStars", &Purchase::ResetStars)
        .operation("MainMenu", &Purchase::MainMenu)
        .operation("Workshop", &Purchase::Workshop)
        .operation("Settings", &Purchase::Settings);
}

}  // namespace qx
