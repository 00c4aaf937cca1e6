/*
 * Works out how many pixels a canvas unit covers and converts between canvas space and the screen.
 * Overlay conversions only flip y against the screen height; world-space ones go through the main
 * camera and fail without one. Enabling adds the canvas to UiSystem and disabling removes it. The
 * input, camera and scale are cached in mutable members, so const calls can write to them.
 */
#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/lookup.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_system.hpp"

namespace qx {

void Canvas::describe(Schema<Canvas>& s) {
    s.field("render_mode", &Canvas::render_mode)
        .field("sorting_order", &Canvas::sorting_order)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("match_width_or_height", &Canvas::match_width_or_height);
}

// RectTransform caches the canvas on its object, so a canvas that appears or goes away has to
// report it.
Canvas::Canvas() { RectTransform::structure_changed(); }
Canvas::~Canvas() { RectTransform::structure_changed(); }

Input& Canvas::input() const {
    if (!input_) input_ = &engine().system<Input>();
    return *input_;
}

Camera* Canvas::camera() const {
    Camera* c = camera_.get();
    std::uint64_t frame = engine().time().frame_count() + 1;  // 0 stands for never
    // When the last search found no camera, c is null and each call searches again, even within
    // one frame.
    if (camera_frame_ != frame || !c || !c->is_active_and_enabled() || !c->compare_tag("MainCamera")) {
        c = Camera::main(engine());
        camera_ = Ref<Camera>(c);
        camera_frame_ = frame;
    }
    return c;
}

glm::vec2 Canvas::screen_size() const { return input().screen_size(); }

void Canvas::awake() {
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0)
        engine().report_error(this, "reference_resolution", "must be above 0 in both directions; the canvas keeps one unit per pixel");
    // Children wake after their parent: give the plain objects below a RectTransform first, so
    // that every element finds its way up to this canvas.
    std::vector<GameObject*> stack{&game_object()};
    // The stack starts with the canvas's own object, so that one gets a RectTransform too.
    while (!stack.empty()) {
        GameObject* go = stack.back();
        stack.pop_back();
        ensure_rect_transform(*go);
        for (Transform* child : go->transform().children()) stack.push_back(&child->game_object());
    }
}

void Canvas::on_enable() { engine().system<UiSystem>().add(*this); }

void Canvas::on_disable() {
    if (UiSystem* ui = engine().find_system<UiSystem>()) ui->remove(*this);
}

float Canvas::scale_factor() const {
    if (render_mode == RenderMode::world) return 1;
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
    glm::vec2 screen = screen_size();
    if (screen != scaled_screen_ || reference_resolution != scaled_reference_ || match_width_or_height != scaled_match_) {
        // Blend in log space, so that matching halfway between a screen twice as wide and one
        // half as high as the reference gives 1.
        float by_width = std::log2(screen.x / reference_resolution.x);
        float by_height = std::log2(screen.y / reference_resolution.y);
        float match = std::clamp(match_width_or_height, 0.0f, 1.0f);
        // With a 1920x1080 reference, a 3840x1080 screen and a match of 0.5, by_width is 1 and
        // by_height is 0, so the scale is 2^0.5, about 1.41.
        scale_ = std::exp2(by_width + (by_height - by_width) * match);
        scaled_screen_ = screen;
        scaled_reference_ = reference_resolution;
        scaled_match_ = match_width_or_height;
    }
    return scale_;
}

glm::vec2 Canvas::overlay_size() const { return screen_size() / scale_factor(); }

bool Canvas::is_root() const {
    const RectTransform* rt = find_registered<RectTransform>(game_object());
    // canvas() gives the outermost canvas up the chain, so a nested canvas gets a different one
    // here.
    return !rt || rt->canvas() == this;
}

bool Canvas::world_to_screen(glm::vec3 world, glm::vec2& px) const {
    if (render_mode == RenderMode::overlay) {
        // On a screen 1080 pixels high, y 1000 becomes pixel row 80.
        px = {world.x, screen_size().y - world.y};
        return true;
    }
    Camera* camera = this->camera();
    if (!camera) return false;
    glm::vec3 p = camera->world_to_screen_point(world);
    // px stays untouched when the point is not in front of the camera.
    if (p.z <= 0) return false;
    px = glm::vec2(p);
    return true;
}

bool Canvas::screen_ray(glm::vec2 px, Ray& ray) const {
    if (render_mode == RenderMode::overlay) {
        // The overlay is laid out at z 0, so the ray starts one unit before it and runs straight
        // through the pixel.
        ray = {{px.x, screen_size().y - px.y, -1}, {0, 0, 1}};
        return true;
    }
    Camera* camera = this->camera();
    if (!camera) return false;
    ray = camera->screen_point_to_ray(px);
    return true;
}

}  // namespace qx
