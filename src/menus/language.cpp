/*
 * Turns the system's language code into one of the game's languages; the fallback to English is
 * applied only in chosen_language, so other callers can still tell an unsupported language apart.
 */
#include "menus/language.hpp"

#include "platform/engine.hpp"

namespace qx {

// The comparison is exact and case-sensitive: "EN" or "de-AT" gives none.
std::optional<Language> language_of(std::string_view code) {
    if (code == "en") return Language::English;
    if (code == "de") return Language::German;
    if (code == "es") return Language::Spanish;
    if (code == "ru") return Language::Russian;
    if (code == "zh") return Language::Chinese;
    return std::nullopt;
}

std::optional<Language> spoken_system_language(Engine& engine) { return language_of(engine.app().system_language()); }

Language chosen_language(Engine& engine) { return spoken_system_language(engine).value_or(Language::English); }

}  // namespace qx
