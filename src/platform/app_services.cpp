/*
 * Works out the user's language, tells whether the device counts as a desktop, and gates the
 * opening of a single web address. A language override wins over the environment, and the store
 * address can be replaced at run time, so open_url compares with its current value.
 */
#include "platform/app_services.hpp"

#include <cctype>
#include <cstdlib>

#include "platform/log.hpp"

#ifndef QX_STORE_URL
#define QX_STORE_URL ""
#endif

namespace qx {

namespace {
std::string two_letter(std::string_view locale) {
    // "ru_RU.UTF-8" -> "ru"; "C" and "POSIX" say nothing about a language.
    if (locale.size() < 2 || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) return {};
    std::string code;
    for (char ch : locale.substr(0, 2)) code += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    if (!std::isalpha(static_cast<unsigned char>(code[0])) || !std::isalpha(static_cast<unsigned char>(code[1]))) return {};
    return code;
}
}  // namespace

std::string AppServices::language_from_environment() {
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string_view first(v);
        // Without a colon find gives npos and the whole value stays; "de:en" gives "de".
        first = first.substr(0, first.find(':'));  // LANGUAGE may list several
        // A value that names no language, such as "C", passes the search on to the next variable.
        if (auto code = two_letter(first); !code.empty()) return code;
    }
    return "en";
}

std::string AppServices::system_language() const {
    return language_override_.empty() ? language_from_environment() : language_override_;
}

AppServices::AppServices(Log& log) : log_(log), store_address_(QX_STORE_URL) {
#ifdef __ANDROID__
    desktop_ = false;
#else
    desktop_ = true;
#endif
}

bool AppServices::open_url(std::string_view url) {
    // The match is exact, so even an added trailing slash is refused.
    if (url.empty() || url != store_address_) {
        log_.warning("refused to open an address that is not this build's store address: " + std::string(url));
        return false;
    }
    last_opened_ = std::string(url);
    // With no opener set the address is only logged, yet the call reports success.
    if (!opener_) {
        log_.info("open address: " + last_opened_);
        return true;
    }
    return opener_(last_opened_);
}

}  // namespace qx
