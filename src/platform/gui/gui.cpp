/*
 * Reads and writes GUI styles as JSON, and turns widget calls into a list of draw commands plus
 * press tests. Each frame after_late_update must run before the widget calls, because it empties
 * the list and updates the remembered press that button tests against. Widgets then append in call
 * order, and the list stays readable until the next after_late_update.
 */
#include "platform/gui/gui.hpp"

#include <algorithm>

#include "platform/input/input.hpp"

namespace qx {

// ---- styles ----

namespace {

// Writes all three keys even at their defaults, so a picture with a transparent colour reads back
// unchanged instead of turning white in state_from_json.
Json state_json(const GuiStyleState& s) {
    return {{"background", s.background},
            {"background_color", FieldCodec<glm::vec4>::to_json(s.background_color)},
            {"text_color", FieldCodec<glm::vec4>::to_json(s.text_color)}};
}

bool state_from_json(GuiStyleState& s, const Json& j, LoadContext& ctx, std::string& error) {
    if (!j.is_object()) return error = "expected an object with background, background_color, text_color, got " + json_kind(j), false;
    // Filled separately and copied to s only at the end: a failure leaves s as it was, and absent
    // keys take the defaults rather than old values of s.
    GuiStyleState out;
    for (const auto& [key, value] : j.items()) {
        bool ok = false;
        if (key == "background") ok = FieldCodec<std::string>::from_json(out.background, value, ctx, error);
        else if (key == "background_color") ok = FieldCodec<glm::vec4>::from_json(out.background_color, value, ctx, error);
        else if (key == "text_color") ok = FieldCodec<glm::vec4>::from_json(out.text_color, value, ctx, error);
        else error = "unknown key (expected background, background_color, text_color)";
        // Each level puts its key in front, so a bad colour inside a style reads "pressed:
        // text_color: ...".
        if (!ok) return error = key + ": " + error, false;
    }
    // The default colour has alpha 0, which makes draw skip the picture as well; white shows it
    // untinted. A colour given in the file is kept, even a transparent one.
    if (!out.background.empty() && !j.contains("background_color")) out.background_color = glm::vec4(1);
    s = out;
    return true;
}

}  // namespace

Json FieldCodec<GuiStyle>::to_json(const GuiStyle& s) {
    return {{"normal", state_json(s.normal)},
            {"pressed", state_json(s.pressed)},
            {"font_size", s.font_size},
            {"padding", Json::array({s.padding.x, s.padding.y, s.padding.z, s.padding.w})},
            {"alignment", FieldCodec<TextAlignment>::to_json(s.alignment)}};
}

bool FieldCodec<GuiStyle>::from_json(GuiStyle& s, const Json& j, LoadContext& ctx, std::string& error) {
    if (!j.is_object()) return error = "expected a GUI style object, got " + json_kind(j), false;
    GuiStyle out;
    for (const auto& [key, value] : j.items()) {
        bool ok = false;
        if (key == "normal") ok = state_from_json(out.normal, value, ctx, error);
        else if (key == "pressed") ok = state_from_json(out.pressed, value, ctx, error);
        else if (key == "font_size") ok = FieldCodec<int>::from_json(out.font_size, value, ctx, error);
        else if (key == "alignment") ok = FieldCodec<TextAlignment>::from_json(out.alignment, value, ctx, error);
        else if (key == "padding") {
            ok = true;
            // One number sets all four sides: 8 becomes 8, 8, 8, 8.
            if (value.is_number()) out.padding = glm::vec4(value.get<float>());
            else if (value.is_array() && value.size() == 4 && std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); }))
                out.padding = {value[0].get<float>(), value[1].get<float>(), value[2].get<float>(), value[3].get<float>()};
            else {
                ok = false;
                error = "expected [left, right, top, bottom] or one number, got " + json_kind(value);
            }
        } else {
            error = "unknown key (expected normal, pressed, font_size, padding, alignment)";
        }
        if (!ok) return error = key + ": " + error, false;
    }
    // Done after the loop, when normal is complete. A "pressed" object that is present inherits
    // nothing from normal: its missing keys take the defaults.
    if (!j.contains("pressed")) out.pressed = out.normal;
    s = out;
    return true;
}

// ---- the GUI ----

Gui::Gui(Engine& engine) : engine_(engine) {
    engine.system<Input>();
    engine.set_gui(this);
}

// Withdraws the pointer the constructor handed to the engine, which would otherwise outlive this
// object.
Gui::~Gui() { engine_.set_gui(nullptr); }

glm::vec2 Gui::screen_size() const { return engine_.system<Input>().screen_size(); }

void Gui::after_late_update() {
    commands_.clear();
    const Input& input = engine_.system<Input>();
    if (input.pointer_down()) {
        press_position_ = input.pointer_position();
        press_valid_ = true;
    } else if (!input.pointer_held() && !input.pointer_up()) {
        // The press is still valid in the frame of the release, since button needs it there to
        // report; it lapses on the first frame with neither hold nor release.
        press_valid_ = false;
    }
}

// Tests where the press began and where the pointer is now, not the path between. With a rect
// spanning 0 to 100 on both axes, a press at (10, 10) dragged to (150, 10) gives false, and
// dragging back to (50, 10) gives true again. It also holds in the release frame.
bool Gui::held_inside(const Rect& rect) const {
    const Input& input = engine_.system<Input>();
    return press_valid_ && rect.contains(press_position_) && rect.contains(input.pointer_position());
}

// state supplies the colours and picture, while style supplies the font size, padding and
// alignment shared by both states. The background is appended before the text so that it comes
// first in the command order.
void Gui::draw(const Rect& rect, std::string_view text, const GuiStyle& style, const GuiStyleState& state, bool background) {
    if (background && state.background_color.w > 0) {
        UiDrawCommand& cmd = commands_.emplace_back();
        cmd.rect = rect;
        cmd.color = state.background_color;
        cmd.picture = state.background;
    }
    if (!text.empty() && style.font_size > 0) {
        UiDrawCommand& cmd = commands_.emplace_back();
        cmd.kind = UiDrawCommand::Kind::text;
        const glm::vec4& p = style.padding;
        // Padding is left, right, top, bottom in x, y, z, w. A rect at (10, 20) of 200 by 50 with
        // padding 5, 15, 4, 6 gives text at (15, 24) of 180 by 40.
        cmd.rect = {rect.x + p.x, rect.y + p.z, rect.width - p.x - p.y, rect.height - p.z - p.w};
        cmd.color = state.text_color;
        cmd.text = text;
        cmd.font_size = static_cast<float>(style.font_size);
        cmd.alignment = style.alignment;
    }
}

bool Gui::button(const Rect& rect, std::string_view text, const GuiStyle& style) {
    const Input& input = engine_.system<Input>();
    bool inside = held_inside(rect);
    // The extra pointer_held test is needed because held_inside alone does not say the pointer is
    // still down.
    draw(rect, text, style, inside && input.pointer_held() ? style.pressed : style.normal, true);
    return inside && input.pointer_up();
}

void Gui::label(const Rect& rect, std::string_view text, const GuiStyle& style) { draw(rect, text, style, style.normal, false); }

void Gui::box(const Rect& rect, std::string_view text, const GuiStyle& style) { draw(rect, text, style, style.normal, true); }

// Bypasses draw, so a command is appended even when the colour's alpha is 0.
void Gui::texture(const Rect& rect, std::string_view picture, glm::vec4 color) {
    UiDrawCommand cmd;
    cmd.rect = rect;
    cmd.color = color;
    cmd.picture = std::string(picture);
    commands_.push_back(std::move(cmd));
}

}  // namespace qx
