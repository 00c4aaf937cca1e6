/*
 * Turns injected input events into one steady state per frame. The inject functions append to a
 * queue; frame_begin clears what belonged to the last frame, applies queued events in arrival
 * order, then derives moved touches and named buttons. It stops at the first event that would
 * start and end a press within one frame, leaving that event and everything after it queued. The
 * queries read the result, while screen size and dpi bypass the queue.
 */
#include "platform/input/input.hpp"

#include <algorithm>

namespace qx {

Input::Input(Engine& engine) : engine_(engine) {
    // "=" is the unshifted + key on many keyboards.
    buttons_.push_back({"Quit", {"Escape", "AC Back"}, 0});
    // inject_button_tap sends the first key of a button, so a key list must not be empty.
    buttons_.push_back({"ZoomIn", {"+", "=", "Keypad +"}, +1});
    buttons_.push_back({"ZoomOut", {"-", "Keypad -"}, -1});
}

// ---- events ----

void Input::inject_touch_down(std::int64_t finger, glm::vec2 px) { queue_.push_back({EventKind::touch_down, finger, px, 0, {}}); }
void Input::inject_touch_move(std::int64_t finger, glm::vec2 px) { queue_.push_back({EventKind::touch_move, finger, px, 0, {}}); }
void Input::inject_touch_up(std::int64_t finger, glm::vec2 px) { queue_.push_back({EventKind::touch_up, finger, px, 0, {}}); }
void Input::inject_touch_cancel(std::int64_t finger) { queue_.push_back({EventKind::touch_cancel, finger, {}, 0, {}}); }
// Kept apart from touch_move so that the mouse position follows even when no button is held and no
// touch exists.
void Input::inject_mouse_move(glm::vec2 px) { queue_.push_back({EventKind::mouse_move, mouse_finger, px, 0, {}}); }
void Input::inject_mouse_down(glm::vec2 px) { inject_touch_down(mouse_finger, px); }
void Input::inject_mouse_up(glm::vec2 px) { inject_touch_up(mouse_finger, px); }
void Input::inject_wheel(float steps) { queue_.push_back({EventKind::wheel, 0, {}, steps, {}}); }
void Input::inject_key_down(std::string_view key) { queue_.push_back({EventKind::key_down, 0, {}, 0, std::string(key)}); }
void Input::inject_key_up(std::string_view key) { queue_.push_back({EventKind::key_up, 0, {}, 0, std::string(key)}); }
void Input::inject_text(std::string_view utf8) { queue_.push_back({EventKind::text, 0, {}, 0, std::string(utf8)}); }

bool Input::inject_button_tap(std::string_view name) {
    const NamedButton* b = button(name);
    if (!b) return false;
    // Both events are queued at once, yet the tap spans two frames: the key_up waits while
    // keys_down_ holds the key, so get_key_down reads true in one frame and get_key_up in the
    // next.
    inject_key_down(b->keys.front());
    inject_key_up(b->keys.front());
    return true;
}

void Input::inject_resize(int width, int height) {
    if (width < 1 || height < 1) {
        engine_.log().warning("input: ignored a screen size of " + std::to_string(width) + "x" + std::to_string(height));
        return;
    }
    width_ = width;
    height_ = height;
}

void Input::set_dpi(float dpi) {
    // Zero, negative and NaN values leave the old density, so dp_to_px keeps a positive scale.
    if (dpi > 0) dpi_ = dpi;
}

// ---- the frame ----

Touch* Input::find_touch(std::int64_t finger) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger_id == finger; });
    return it == touches_.end() ? nullptr : &*it;
}

// Judges the event against what apply has already done this frame, so it must be asked just before
// each apply. A touch_down waits while the finger's old touch is finished, since apply would only
// move that touch and start no new one.
bool Input::ends_a_press_of_this_frame(const Event& e) const {
    auto touch = [&]() -> const Touch* {
        auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.finger_id == e.finger; });
        return it == touches_.end() ? nullptr : &*it;
    };
    switch (e.kind) {
        case EventKind::touch_down: {
            const Touch* t = touch();
            return t && (t->phase == TouchPhase::ended || t->phase == TouchPhase::cancelled);
        }
        case EventKind::touch_up:
        case EventKind::touch_cancel: {
            const Touch* t = touch();
            return t && t->phase == TouchPhase::began;
        }
        case EventKind::key_down: return keys_up_.contains(e.text);
        case EventKind::key_up: return keys_down_.contains(e.text);
        default: return false;
    }
}

void Input::apply(const Event& e) {
    switch (e.kind) {
        case EventKind::touch_down:
            if (Touch* t = find_touch(e.finger)) {
                // A lost release: treat the new contact as a move of the old one.
                t->delta += e.position - t->position;
                t->position = e.position;
            } else {
                touches_.push_back({e.finger, e.position, {0, 0}, TouchPhase::began});
            }
            if (e.finger == mouse_finger) mouse_position_ = e.position;
            break;
        case EventKind::touch_move:
        case EventKind::mouse_move:
            if (e.kind == EventKind::mouse_move) mouse_position_ = e.position;
            if (Touch* t = find_touch(e.finger); t && t->phase != TouchPhase::ended && t->phase != TouchPhase::cancelled) {
                // Sums over the frame's events: moves from x 10 to 14 to 20 give 4 + 6 = 10.
                t->delta += e.position - t->position;
                t->position = e.position;
            }
            break;
        case EventKind::touch_up:
            if (Touch* t = find_touch(e.finger); t && t->phase != TouchPhase::cancelled) {
                t->delta += e.position - t->position;
                t->position = e.position;
                t->phase = TouchPhase::ended;
            }
            if (e.finger == mouse_finger) mouse_position_ = e.position;
            break;
        case EventKind::touch_cancel:
            if (Touch* t = find_touch(e.finger); t && t->phase != TouchPhase::ended) t->phase = TouchPhase::cancelled;
            break;
        case EventKind::wheel: wheel_ += e.amount; break;
        case EventKind::key_down:
            keys_held_.insert(e.text);
            keys_down_.insert(e.text);
            if (e.text == "Backspace") text_ += '\b';
            if (e.text == "Return" || e.text == "Keypad Enter") text_ += '\n';
            break;
        case EventKind::key_up:
            // A release of a key that is not held is dropped, so keys_up_ lists only keys that
            // were down.
            if (auto it = keys_held_.find(e.text); it != keys_held_.end()) {
                keys_held_.erase(it);
                keys_up_.insert(e.text);
            }
            break;
        case EventKind::text: text_ += e.text; break;
    }
}

void Input::frame_begin() {
    // Must come before the queue is read, so that a waiting touch_down finds no finished touch
    // with its finger id and starts a new one.
    std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled; });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::stationary;
        t.delta = {0, 0};
    }
    keys_down_.clear();
    keys_up_.clear();
    text_.clear();
    wheel_ = 0;

    // After the resets above no touch is began or ended and both key sets are empty, so the first
    // event is applied and the queue cannot stall. Down, up, down of one finger takes three
    // frames, one event in each.
    std::size_t used = 0;
    while (used < queue_.size() && !ends_a_press_of_this_frame(queue_[used])) apply(queue_[used++]);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(used));

    for (Touch& t : touches_) {
        if (t.phase == TouchPhase::stationary && t.delta != glm::vec2(0, 0)) t.phase = TouchPhase::moved;
    }
    for (NamedButton& b : buttons_) {
        // wheel_ is reset each frame, so a single step holds its button for one frame: down now,
        // up in the next unless another step or a key keeps it held.
        bool held = (b.wheel_direction > 0 && wheel_ > 0) || (b.wheel_direction < 0 && wheel_ < 0);
        for (const std::string& k : b.keys) held = held || keys_held_.contains(k);
        b.down = held && !b.held;
        b.up = !held && b.held;
        // Stored last, because both edges compare with the previous frame's value. Swapping + for
        // = within a frame keeps ZoomIn held, with no edge.
        b.held = held;
    }
}

// ---- queries ----

glm::vec2 Input::pointer_position() const { return touches_.empty() ? mouse_position_ : touches_.front().position; }

bool Input::pointer_down() const { return !touches_.empty() && touches_.front().phase == TouchPhase::began; }

bool Input::pointer_held() const {
    return !touches_.empty() && touches_.front().phase != TouchPhase::ended && touches_.front().phase != TouchPhase::cancelled;
}

// A cancelled touch is neither held nor up, so it does not read as a release.
bool Input::pointer_up() const { return !touches_.empty() && touches_.front().phase == TouchPhase::ended; }

const Input::NamedButton* Input::button(std::string_view name) const {
    for (const NamedButton& b : buttons_) {
        if (b.name == name) return &b;
    }
    if (!reported_.contains(name)) {
        reported_.insert(std::string(name));
        engine_.log().error("input: no button named \"" + std::string(name) + "\" (there are Quit, ZoomIn and ZoomOut)");
    }
    return nullptr;
}

bool Input::get_button(std::string_view name) const {
    const NamedButton* b = button(name);
    return b && b->held;
}

bool Input::get_button_down(std::string_view name) const {
    const NamedButton* b = button(name);
    return b && b->down;
}

bool Input::get_button_up(std::string_view name) const {
    const NamedButton* b = button(name);
    return b && b->up;
}

}  // namespace qx
