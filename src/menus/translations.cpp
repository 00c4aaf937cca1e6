/*
 * At start, one of five texts set in the scene is picked by the chosen language and written into
 * the Text on the same object; only start does this.
 */
#include "menus/translations.hpp"

#include "menus/language.hpp"
#include "platform/engine.hpp"
#include "platform/ui/graphic.hpp"

namespace qx {

void Translations::start() {
    // The five versions go in by position, so their order matters.
    require(get_component<Text>(), "the translated text on " + game_object().path()).text =
        in_language(chosen_language(engine()), English, German, Spanish, Russian, Chinese);
}

void Translations::describe(Schema<Translations>& s) {
    s.field("English", &Translations::English)
        .field("German", &Translations::German)
        .field("Spanish", &Translations::Spanish)
        .field("Russian", &Translations::Russian)
        .field("Chinese", &Translations::Chinese);
}

}  // namespace qx
