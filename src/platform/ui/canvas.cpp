#include "platform/ui/canvas.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/ui_system.hpp"

namespace qx {

void Canvas::describe(Schema<Canvas>& s) {
    s.field("render_mode", &Canvas::render_mode)
        .field("sorting_order", &Canvas::sorting_order)
        .field("reference_resolution", &Canvas::reference_resolution)
        .field("match_width_or_height", &Canvas::match_width_or_height);
}

void Canvas::awake() {
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0)
        engine().report_error(this, "reference_resolution", "must be above 0 in both directions; the canvas keeps one unit per pixel");
    ensure_rect_transform(game_object());
}

void Canvas::on_enable() { engine().system<UiSystem>().add(*this); }

void Canvas::on_disable() {
    if (UiSystem* ui = engine().find_system<UiSystem>()) ui->remove(*this);
}

float Canvas::scale_factor() const {
    if (render_mode == RenderMode::world) return 1;
    if (reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
    glm::vec2 screen = engine().system<Input>().screen_size();
    // Blend in log space, so that matching halfway between a screen twice as wide and one half
    // as high as the reference gives 1.
    float by_width = std::log2(screen.x / reference_resolution.x);
    float by_height = std::log2(screen.y / reference_resolution.y);
    float match = std::clamp(match_width_or_height, 0.0f, 1.0f);
    return std::exp2(by_width + (by_height - by_width) * match);
}

glm::vec2 Canvas::overlay_size() const { return engine().system<Input>().screen_size() / scale_factor(); }

bool Canvas::is_root() const {
    for (Transform* t = transform().parent(); t; t = t->parent()) {
        if (t->game_object().get_component<Canvas>()) return false;
    }
    return true;
}

bool Canvas::world_to_screen(glm::vec3 world, glm::vec2& px) const {
    if (render_mode == RenderMode::overlay) {
        px = {world.x, engine().system<Input>().screen_size().y - world.y};
        return true;
    }
    Camera* camera = Camera::main(engine());
    if (!camera) return false;
    glm::vec3 p = camera->world_to_screen_point(world);
    if (p.z <= 0) return false;
    px = glm::vec2(p);
    return true;
}

bool Canvas::screen_ray(glm::vec2 px, Ray& ray) const {
    if (render_mode == RenderMode::overlay) {
        ray = {{px.x, engine().system<Input>().screen_size().y - px.y, -1}, {0, 0, 1}};
        return true;
    }
    Camera* camera = Camera::main(engine());
    if (!camera) return false;
    ray = camera->screen_point_to_ray(px);
    return true;
}

}  // namespace qx
