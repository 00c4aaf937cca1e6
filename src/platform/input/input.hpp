#pragma once
// Touches, the pointer, keys and named buttons, and the screen. The window back end, tests and
// input scripts inject events; frame_begin turns the queued events into this frame's state, so
// every behaviour of a frame sees the same input.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.hpp"

namespace qx {

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Touch {
    std::int64_t finger_id = 0;
    glm::vec2 position{0};  // pixels, y down from the top-left corner
    glm::vec2 delta{0};     // movement since the last frame
    TouchPhase phase = TouchPhase::began;
};

class Input final : public EngineSystem {
public:
    // The mouse, while its button is held, is a touch with this finger id.
    static constexpr std::int64_t mouse_finger = -1;

    explicit Input(Engine& engine);

    // ---- events from the back end (queued until the next frame_begin) ----
    void inject_touch_down(std::int64_t finger, glm::vec2 px);
    void inject_touch_move(std::int64_t finger, glm::vec2 px);
    void inject_touch_up(std::int64_t finger, glm::vec2 px);
    void inject_touch_cancel(std::int64_t finger);
    void inject_mouse_move(glm::vec2 px);
    void inject_mouse_down(glm::vec2 px);  // the primary button only
    void inject_mouse_up(glm::vec2 px);
    // Wheel steps: positive away from the user.
    void inject_wheel(float steps);
    // Keys by their SDL names ("Escape", "AC Back", "+", "Keypad +", "Backspace", ...).
    void inject_key_down(std::string_view key);
    void inject_key_up(std::string_view key);
    // Presses and releases a named button through its first key, for input scripts; an unknown
    // name is logged and returns false.
    bool inject_button_tap(std::string_view name);
    // Typed text (UTF-8) for the focused input field.
    void inject_text(std::string_view utf8);
    // The screen takes its new size at once, so a scene loaded before the next frame lays out
    // for the real screen. Sizes below 1 pixel are refused with a warning.
    void inject_resize(int width, int height);
    void set_dpi(float dpi);

    // ---- this frame's state ----
    // In the order the fingers touched down; an ended or cancelled touch stays for one frame.
    const std::vector<Touch>& touches() const { return touches_; }
    int touch_count() const { return static_cast<int>(touches_.size()); }

    // The pointer is the first touch, or the mouse when nothing touches the screen.
    glm::vec2 pointer_position() const;
    bool pointer_down() const;  // went down this frame
    bool pointer_held() const;
    bool pointer_up() const;  // was released this frame
    float wheel() const { return wheel_; }

    bool get_key(std::string_view key) const { return keys_held_.contains(key); }
    bool get_key_down(std::string_view key) const { return keys_down_.contains(key); }
    bool get_key_up(std::string_view key) const { return keys_up_.contains(key); }

    // Named buttons: "Quit" (Escape, the Android back key), "ZoomIn" (+, keypad +, wheel up),
    // "ZoomOut" (-, keypad -, wheel down). An unknown name reads false and is logged once.
    bool get_button(std::string_view name) const;
    bool get_button_down(std::string_view name) const;
    bool get_button_up(std::string_view name) const;

    // This frame's typed text in order, with '\b' for Backspace and '\n' for Return.
    const std::string& text_typed() const { return text_; }
    // Set while an input field has focus, so the back end can show the on-screen keyboard.
    void set_text_input_wanted(bool on) { text_input_wanted_ = on; }
    bool text_input_wanted() const { return text_input_wanted_; }

    int screen_width() const { return width_; }
    int screen_height() const { return height_; }
    glm::vec2 screen_size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    bool portrait() const { return height_ > width_; }
    float dpi() const { return dpi_; }
    // Density-independent pixels (160 per inch) to pixels.
    float dp_to_px(float dp) const { return dp * dpi_ / 160.0f; }

    void frame_begin() override;

private:
    enum class EventKind { touch_down, touch_move, touch_up, touch_cancel, mouse_move, wheel, key_down, key_up, text };
    struct Event {
        EventKind kind;
        std::int64_t finger = 0;
        glm::vec2 position{0};
        float amount = 0;
        std::string text;
    };
    struct NamedButton {
        std::string name;
        std::vector<std::string> keys;
        int wheel_direction;  // +1 wheel up, -1 wheel down, 0 none
        bool held = false, down = false, up = false;
    };

    // A frame never both starts and ends one press: such an event waits for the next frame.
    bool ends_a_press_of_this_frame(const Event& e) const;
    void apply(const Event& e);
    Touch* find_touch(std::int64_t finger);
    const NamedButton* button(std::string_view name) const;

    Engine& engine_;
    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    glm::vec2 mouse_position_{0};
    float wheel_ = 0;
    std::set<std::string, std::less<>> keys_held_, keys_down_, keys_up_;
    std::string text_;
    std::vector<NamedButton> buttons_;
    mutable std::set<std::string, std::less<>> reported_;
    bool text_input_wanted_ = false;
    int width_ = 1920, height_ = 1080;
    float dpi_ = 160;
};

}  // namespace qx
