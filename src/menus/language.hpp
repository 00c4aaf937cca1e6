#pragma once
// The five languages the game speaks. The game has no language setting of its own: it follows
// the system language (which `--lang` overrides).
#include <optional>
#include <string_view>

namespace qx {

class Engine;

enum class Language { English, German, Spanish, Russian, Chinese };

// The language of a system language code ("de", "ru", "zh"); none for every other code, Chinese
// variants reported apart from the general "zh" ("zh-Hant", "zh_TW") included.
std::optional<Language> language_of(std::string_view code);
// The system language when the game speaks it, else none.
std::optional<Language> spoken_system_language(Engine& engine);
// The language the texts use: the system language when the game speaks it, else English.
Language chosen_language(Engine& engine);

// The version of a translated value for a language.
template <class T>
const T& in_language(Language language, const T& english, const T& german, const T& spanish, const T& russian,
                     const T& chinese) {
    switch (language) {
        case Language::German: return german;
        case Language::Spanish: return spanish;
        case Language::Russian: return russian;
        case Language::Chinese: return chinese;
        case Language::English: break;
    }
    return english;
}

}  // namespace qx
