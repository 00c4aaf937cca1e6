#pragma once
// Controls that take the pointer. The UI system hands each touch to the topmost raycast target
// under it and from there up its parents to the first control that takes presses (a button, a
// slider, an input field) and the first that takes drags (a slider, a scroll view). A press
// clicks when it is released over the control it started on.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/reflection.hpp"
#include "platform/scene.hpp"
#include "platform/ui/ui_event.hpp"

namespace qx {

class AudioClip;
class Graphic;
class RectTransform;

struct PointerEvent {
    std::int64_t finger = 0;
    glm::vec2 position{0};        // screen pixels, y down
    glm::vec2 press_position{0};  // where this touch went down
};

class PointerHandler : public Component {
public:
    virtual bool takes_press() const { return false; }
    virtual bool takes_drag() const { return false; }
    virtual void pointer_down(const PointerEvent&) {}
    // The press ends: released anywhere, cancelled, or taken over by a drag.
    virtual void pointer_up(const PointerEvent&) {}
    virtual void pointer_click(const PointerEvent&) {}
    virtual void begin_drag(const PointerEvent&) {}
    virtual void drag(const PointerEvent&) {}
    virtual void end_drag(const PointerEvent&) {}
    // Once a frame while active, in real time (the user interface works while the game is paused).
    virtual void ui_update(float /*real_dt*/) {}

    RectTransform& rect_transform() const;
    void awake() override;
    void on_enable() override;
    void on_disable() override;

protected:
    PointerHandler() = default;
};

class Selectable : public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> target_graphic;  // unset: the graphic on this object
    glm::vec4 normal_color{1};
    glm::vec4 pressed_color{0.78f, 0.78f, 0.78f, 1};
    glm::vec4 disabled_color{0.78f, 0.78f, 0.78f, 0.5f};

    // Interactable, enabled and on an active object.
    bool is_interactable() const { return interactable && is_active_and_enabled(); }
    bool is_pressed() const { return pressed_; }

    bool takes_press() const override { return true; }
    void pointer_down(const PointerEvent&) override;
    void pointer_up(const PointerEvent&) override;
    void ui_update(float real_dt) override;
    void on_disable() override;
    static void describe(Schema<Selectable>& s);

protected:
    Selectable() = default;
    Graphic* graphic() const;
    void refresh_tint();

private:
    bool pressed_ = false;
};

class Button final : public Selectable {
public:
    UiEvent<> on_click;
    // Played on every press through the nearest audio source up from the button; none: silent.
    const AudioClip* press_sound = nullptr;

    // The drawing scale of the dip that answers a press: 1 at rest.
    float visual_scale() const;

    void pointer_down(const PointerEvent& e) override;
    void pointer_click(const PointerEvent& e) override;
    void ui_update(float real_dt) override;
    static void describe(Schema<Button>& s);

    static constexpr float dip_scale = 0.9f;
    static constexpr float dip_seconds = 0.1f;

private:
    float dip_left_ = 0;  // seconds
};

}  // namespace qx
