#pragma once
// Quitting, the system language, the kind of device and the one web address the build may open.
#include <functional>
#include <string>
#include <string_view>

namespace qx {

class Log;

class AppServices {
public:
    explicit AppServices(Log& log);

    void quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    // Two-letter code ("en", "ru", "zh", ...): the override when set, else from the environment
    // (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), else "en".
    std::string system_language() const;
    void set_language_override(std::string code) { language_override_ = std::move(code); }
    static std::string language_from_environment();

    // A desktop has keys and a pointer; phones and tablets have a touch screen only.
    bool desktop() const { return desktop_; }
    void set_desktop(bool on) { desktop_ = on; }

    // The store address of this build (the QX_STORE_URL build setting); only it can be opened.
    // Empty when the build has none: then nothing can be opened and the links stay hidden.
    const std::string& store_address() const { return store_address_; }
    bool has_store_address() const { return !store_address_.empty(); }
    void set_store_address(std::string url) { store_address_ = std::move(url); }
    // Opens the address in the platform's browser through the front end's opener. Any other
    // address is refused with a warning, so scene data cannot make the game open arbitrary links.
    bool open_url(std::string_view url);
    void set_url_opener(std::function<bool(const std::string&)> opener) { opener_ = std::move(opener); }
    const std::string& last_opened_url() const { return last_opened_; }

private:
    Log& log_;
    bool quit_requested_ = false;
    std::string language_override_;
    bool desktop_;
    std::string store_address_;
    std::function<bool(const std::string&)> opener_;
    std::string last_opened_;
};

}  // namespace qx
