#pragma once
// The immediate-mode GUI: behaviours draw styled buttons, labels and pictures in pixel
// rectangles from their on_gui hook, which the engine calls once a frame after late_update.
// What they draw is kept as this frame's draw commands for the renderer, in order; a button
// reports a press when the pointer is released inside it after going down inside it.
//
// Get it with engine.system<Gui>(): it installs itself as the engine's GUI.
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/engine.hpp"
#include "platform/reflection.hpp"
#include "platform/ui/draw_command.hpp"

namespace qx {

struct GuiStyleState {
    std::string background;         // a picture; empty: none
    glm::vec4 background_color{0};  // tints the picture, or fills the box; alpha 0 draws nothing
    glm::vec4 text_color{0, 0, 0, 1};
};

// In a scene file: {"normal": {"background": "star", "background_color": "#FFFFFF",
// "text_color": "#000000"}, "pressed": {...}, "font_size": 40, "padding": [left, right, top,
// bottom] or one number, "alignment": "middle_center"}. A state that names a background and no
// colour shows the picture as it is; a style without "pressed" looks the same when pressed.
struct GuiStyle {
    GuiStyleState normal;
    GuiStyleState pressed;  // while held down over it
    int font_size = 16;     // pixels
    glm::vec4 padding{0};   // left, right, top, bottom, pixels
    TextAlignment alignment = TextAlignment::middle_center;
};

template <>
struct FieldCodec<GuiStyle> : PlainCodec<GuiStyle> {
    static std::string type_name() { return "GUI style"; }
    static Json to_json(const GuiStyle& s);
    static bool from_json(GuiStyle& s, const Json& j, LoadContext& ctx, std::string& error);
};

class Gui final : public EngineSystem {
public:
    explicit Gui(Engine& engine);
    ~Gui() override;
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Draws the button; true in the frame the pointer is released inside rect after it went
    // down inside rect.
    bool button(const Rect& rect, std::string_view text, const GuiStyle& style);
    // The style's text only.
    void label(const Rect& rect, std::string_view text, const GuiStyle& style);
    // The style's background and text.
    void box(const Rect& rect, std::string_view text, const GuiStyle& style);
    void texture(const Rect& rect, std::string_view picture, glm::vec4 color = glm::vec4(1));

    glm::vec2 screen_size() const;
    const std::vector<UiDrawCommand>& commands() const { return commands_; }

    // A new frame: last frame's commands go, the pointer's press is noted.
    void after_late_update() override;

private:
    void draw(const Rect& rect, std::string_view text, const GuiStyle& style, const GuiStyleState& state, bool background);
    bool held_inside(const Rect& rect) const;

    Engine& engine_;
    std::vector<UiDrawCommand> commands_;
    glm::vec2 press_position_{0};
    bool press_valid_ = false;
};

}  // namespace qx
