#pragma once
// The user interface's work in the frame: layout, pointer events, typing into the focused input
// field, and the drawing list for the renderer. Runs after the frame's updates and timed
// sequences, in real time, so the interface answers while the game is paused.
//
// A touch goes to the topmost raycast target under it: root canvases in sorting order (overlays
// over world-space ones), and within a canvas later objects over earlier ones, children over
// their parent. Inactive objects and disabled graphics take no touches. A raycast target covers
// what lies below it even when the control it belongs to is not interactable: that control
// just lets the touch go by, as a greyed-out button should.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.hpp"
#include "platform/ui/draw_command.hpp"
#include "platform/ui/rect_transform.hpp"

namespace qx {

class Canvas;
class Graphic;
class Input;
class InputField;
class PointerHandler;
class RectTransform;
struct Touch;

class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);

    void add(Canvas& c);
    void remove(Canvas& c);
    void add(PointerHandler& h);
    void remove(PointerHandler& h);

    // Brings every rect transform of the active canvases up to date.
    void layout();
    // The topmost raycast target under a screen point (layout as it stands), or null.
    Graphic* raycast(glm::vec2 px);
    // This frame's drawing, in order; out is cleared first.
    void build_draw_list(std::vector<UiDrawCommand>& out);

    InputField* focus() const;
    void set_focus(InputField* field);

    void after_update() override;

private:
    struct Element {
        Graphic* graphic;
        bool clipped;
        Rect clip;
        float scale;        // a pressed button's dip, as x' = scale * x + offset on the screen
        glm::vec2 offset;
    };
    struct Pointer {
        std::int64_t finger;
        Ref<PointerHandler> press;
        Ref<PointerHandler> drag;
        glm::vec2 press_position;
        bool dragging;
        bool eligible_for_click;
    };
    struct OrderedCanvas {
        Canvas* canvas;
        std::size_t key_begin, key_end;  // in keys_
    };
    const std::vector<Canvas*>& root_canvases();
    void collect();
    void collect_tree(GameObject& go, Element frame);
    void dispatch(const Touch& touch);

    Engine& engine_;
    Input& input_;
    std::vector<Canvas*> canvases_;
    std::vector<PointerHandler*> handlers_;
    std::vector<Element> elements_;
    std::vector<Pointer> pointers_;
    Ref<InputField> focus_;
    std::vector<Canvas*> roots_;  // root_canvases' answer and working lists
    std::vector<int> keys_;
    std::vector<OrderedCanvas> ordered_;
    struct LayoutStep {
        GameObject* object;
        RectTransform* parent;  // laid out already, at parent_size; null for a root canvas
        glm::vec2 parent_size;
    };
    std::vector<LayoutStep> layout_stack_;
    // The last layout's walk, in order: every object taken from the stack, and for an active
    // one its RectTransform, what placed it and its children (in visited_kids_).
    struct Visited {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;  // null: inactive, and nothing below it was walked
        RectTransform::Placement placement{};
        std::size_t kids_begin = 0, kids_end = 0;
    };
    struct VisitedRoot {
        Canvas* canvas;
        glm::vec2 size, pivot;  // what its elements were placed in
    };
    bool unchanged_since_layout(const std::vector<Canvas*>& roots);
    std::vector<Visited> visited_;
    std::vector<Transform*> visited_kids_;
    std::vector<VisitedRoot> visited_roots_;
    std::uint64_t visited_epoch_ = 0;

    friend bool ui_click(Engine& engine, std::string_view path, std::string& error);
    std::int64_t next_scripted_finger_ = std::int64_t(1) << 40;
};

// For input scripts and tests; false with error set when the control cannot be reached.
// A tap at the centre of the button at path: pressed in the next frame, released in the one after.
bool ui_click(Engine& engine, std::string_view path, std::string& error);
// Sets the slider at path as a drag would, firing its value-changed event when the value changes.
bool ui_set_slider(Engine& engine, std::string_view path, float value, std::string& error);

}  // namespace qx
