/*
 * Translates SDL events into calls on the input system and remembers what is held down. handle
 * takes one event at a time, scales positions with the sizes cached by refresh_size, and returns
 * false on a request to quit. Call refresh_size before relying on mouse or touch positions, since
 * both sizes start at 1 by 1. Presses are recorded as they are forwarded, so a release is passed
 * on only if its press was, and a pause can let go of whatever is left.
 */
#include "app/sdl_input.hpp"

#include <SDL2/SDL.h>

#include "platform/input/input.hpp"

namespace qx {

SdlInput::SdlInput(Input& input, std::function<glm::ivec2()> window_size, std::function<glm::ivec2()> drawable_size)
    : input_(input), window_size_(std::move(window_size)), drawable_size_(std::move(drawable_size)) {}

void SdlInput::refresh_size() {
    // At least 1 in each direction, because mouse_pixels divides by the window size and a zero
    // would break it.
    window_ = glm::max(window_size_(), glm::ivec2(1));
    drawable_ = glm::max(drawable_size_(), glm::ivec2(1));
    input_.inject_resize(drawable_.x, drawable_.y);
}

glm::vec2 SdlInput::mouse_pixels(int x, int y) const {
    // In an 800x600 window with 1600x1200 pixels, (100, 50) becomes (200, 100). Converting to
    // float first keeps fractions.
    return glm::vec2(x, y) * glm::vec2(drawable_) / glm::vec2(window_);
}

// Touches are cancelled, not lifted, so no end position is needed. Clearing the records makes
// SDL's own later releases find nothing to release.
void SdlInput::release_all() {
    for (std::int64_t finger : fingers_) input_.inject_touch_cancel(finger);
    fingers_.clear();
    if (mouse_held_) input_.inject_touch_cancel(Input::mouse_finger);
    mouse_held_ = false;
    for (const std::string& key : keys_) input_.inject_key_up(key);
    keys_.clear();
}

void SdlInput::set_state(bool& flag, bool value) {
    // Comparing before and after catches only the change into pause: losing focus and then being
    // minimised releases once, and regaining one flag may still leave the game paused.
    const bool was = paused();
    flag = value;
    if (paused() && !was) release_all();
}

bool SdlInput::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: return false;
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERBACKGROUND: set_state(background_, true); break;
        case SDL_APP_WILLENTERFOREGROUND:
        case SDL_APP_DIDENTERFOREGROUND: set_state(background_, false); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST: set_state(focused_, false); break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: set_state(focused_, true); break;
                case SDL_WINDOWEVENT_MINIMIZED: set_state(minimized_, true); break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED: set_state(minimized_, false); break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: refresh_size(); break;
                case SDL_WINDOWEVENT_CLOSE: return false;
                default: break;
            }
            break;
        case SDL_DISPLAYEVENT: refresh_size(); break;  // turned between portrait and landscape
        // SDL also reports touches as a mouse and the mouse as touches; each is taken once.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && !paused()) {
                input_.inject_mouse_down(mouse_pixels(e.button.x, e.button.y));
                mouse_held_ = true;
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // Tests mouse_held_ and not paused(), so a button pressed during a pause and let go
            // after it sends no stray release.
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouse_held_) {
                input_.inject_mouse_up(mouse_pixels(e.button.x, e.button.y));
                mouse_held_ = false;
            }
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) input_.inject_mouse_move(mouse_pixels(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEWHEEL:
            // A flipped wheel reports the opposite sign, so its -1 is passed on as 1.
            if (e.wheel.which != SDL_TOUCH_MOUSEID && e.wheel.y != 0)
                input_.inject_wheel(static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // SDL gives finger positions as fractions of the window: (0.5, 0.25) on 1600x1200
            // pixels is (800, 300).
            const glm::vec2 px = glm::vec2(e.tfinger.x, e.tfinger.y) * glm::vec2(drawable_);
            const std::int64_t finger = e.tfinger.fingerId;
            if (e.type == SDL_FINGERDOWN) {
                if (paused()) break;
                fingers_.insert(finger);
                input_.inject_touch_down(finger, px);
            } else if (fingers_.contains(finger)) {
                if (e.type == SDL_FINGERMOTION) {
                    input_.inject_touch_move(finger, px);
                } else {
                    fingers_.erase(finger);
                    input_.inject_touch_up(finger, px);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            if (e.key.repeat) break;
            // The name is copied into a string, as SDL may reuse its buffer on the next call. Keys
            // without a name are skipped.
            const std::string key = SDL_GetKeyName(e.key.keysym.sym);
            if (key.empty()) break;
            if (e.type == SDL_KEYDOWN) {
                if (paused()) break;
                keys_.insert(key);
                input_.inject_key_down(key);
            } else if (keys_.erase(key)) {
                input_.inject_key_up(key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            if (!paused()) input_.inject_text(e.text.text);
            break;
        default: break;
    }
    return true;
}

}  // namespace qx
