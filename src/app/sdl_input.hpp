#pragma once
// SDL events into the input system: the mouse as the first touch, fingers scaled to pixels,
// keys by name, the wheel, the screen's size and orientation. It also keeps why the game should
// be paused: the window lost its focus, was minimised, or the app went to the background.
#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include <glm/vec2.hpp>

union SDL_Event;

namespace qx {

class Input;

class SdlInput {
public:
    // window_size gives the window in screen units (mouse positions), drawable_size in pixels
    // (what is drawn, and what touches are scaled to).
    SdlInput(Input& input, std::function<glm::ivec2()> window_size, std::function<glm::ivec2()> drawable_size);

    // Reads the window's size and tells the input system the screen's.
    void refresh_size();
    // False when the event asks the app to quit.
    bool handle(const SDL_Event& e);
    bool paused() const { return !focused_ || minimized_ || background_; }

private:
    glm::vec2 mouse_pixels(int x, int y) const;
    // Going to pause lets go of every finger, button and key, so none stays held meanwhile.
    void release_all();
    void set_state(bool& flag, bool value);

    Input& input_;
    std::function<glm::ivec2()> window_size_, drawable_size_;
    glm::ivec2 window_{1, 1}, drawable_{1, 1};
    bool focused_ = true, minimized_ = false, background_ = false;
    std::set<std::int64_t> fingers_;
    bool mouse_held_ = false;
    std::set<std::string> keys_;
};

}  // namespace qx
