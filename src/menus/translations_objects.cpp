/*
 * Start picks one of five picture names by the chosen language and gives it to the Image in
 * Titles, which may sit on another object.
 */
#include "menus/translations_objects.hpp"

#include "menus/language.hpp"
#include "platform/engine.hpp"

namespace qx {

void TranslationsObjects::start() {
    // The names go in by position: English, German, Spanish, Russian, Chinese.
    Titles->picture = in_language(chosen_language(engine()), English, German, Spanish, Russian, Chinese);
}

void TranslationsObjects::describe(Schema<TranslationsObjects>& s) {
    s.field("English", &TranslationsObjects::English)
        .field("German", &TranslationsObjects::German)
        .field("Spanish", &TranslationsObjects::Spanish)
        .field("Russian", &TranslationsObjects::Russian)
        .field("Chinese", &TranslationsObjects::Chinese)
        .field("Titles", &TranslationsObjects::Titles);
}

}  // namespace qx
