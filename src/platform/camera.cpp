/*
 * Builds view and projection matrices from a camera's fields and its object's transform, and uses
 * them to convert between world points and screen pixels. Matrices are computed afresh on each
 * call, so a changed field or moved object takes effect at once. The screen size comes from the
 * Input system, whose pointer is kept after the first lookup. The static lookups walk the scene
 * and skip cameras that are disabled or on inactive objects.
 */
#include "platform/camera.hpp"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/engine.hpp"
#include "platform/input/input.hpp"
#include "platform/ui/lookup.hpp"

namespace qx {

void Camera::describe(Schema<Camera>& s) {
    s.field("orthographic", &Camera::orthographic)
        .field("field_of_view", &Camera::field_of_view)
        .limits({.lo = 0, .hi = 180, .above = true, .below = true})
        .field("orthographic_size", &Camera::orthographic_size)
        .limits({.lo = 0, .above = true})
        .field("near_clip", &Camera::near_clip)
        .limits({.lo = 0, .above = true})
        .field("far_clip", &Camera::far_clip)
        .limits({.lo = 0, .above = true})
        .field("depth", &Camera::depth)
        .field("clear_color", &Camera::clear_color);
}

glm::vec2 Camera::screen_size() const {
    if (!input_) input_ = &engine().system<Input>();
    return input_->screen_size();
}

float Camera::aspect() const {
    glm::vec2 size = screen_size();
    return size.x / size.y;
}

glm::mat4 Camera::view_matrix() const {
    const Transform& t = transform();
    glm::vec3 eye = t.position();
    return glm::lookAtLH(eye, eye + t.forward(), t.up());
}

glm::mat4 Camera::projection_matrix() const {
    // A degenerate setting from the scene must not make a singular matrix.
    float near = std::max(near_clip, 1e-4f);
    // Far stays beyond near even when the fields are swapped: near 5 and far 2 give a far plane at
    // 5.001.
    float far = std::max(far_clip, near + 1e-3f);
    if (orthographic) {
        float h = std::max(orthographic_size, 1e-4f);
        // With size 5 and aspect 1.6 the view is 16 wide and 10 high.
        float w = h * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, near, far);
    }
    float fov = std::clamp(field_of_view, 1e-2f, 179.0f);
    return glm::perspectiveLH_NO(glm::radians(fov), aspect(), near, far);
}

glm::vec3 Camera::world_to_screen_point(glm::vec3 world) const {
    glm::mat4 view = view_matrix();
    glm::vec4 clip = projection_matrix() * view * glm::vec4(world, 1);
    glm::vec2 size = screen_size();
    float w = clip.w != 0 ? clip.w : 1e-6f;
    glm::vec2 ndc = glm::vec2(clip) / w;
    float ahead = (view * glm::vec4(world, 1)).z;
    // Flips y, since NDC points up: on an 800 by 600 screen, NDC (0, 0.5) lands at (400, 150).
    return {(ndc.x + 1) * 0.5f * size.x, (1 - ndc.y) * 0.5f * size.y, ahead};
}

Ray Camera::screen_point_to_ray(glm::vec2 px) const {
    glm::vec2 size = screen_size();
    glm::vec2 ndc{px.x / size.x * 2 - 1, 1 - px.y / size.y * 2};
    glm::mat4 inverse = glm::inverse(projection_matrix() * view_matrix());
    // Depths -1 and 1 are the near and far planes of the projections above. Joining two
    // unprojected points works for orthographic views too, where rays are parallel.
    glm::vec4 near = inverse * glm::vec4(ndc, -1, 1);
    glm::vec4 far = inverse * glm::vec4(ndc, 1, 1);
    glm::vec3 a = glm::vec3(near) / near.w;
    glm::vec3 b = glm::vec3(far) / far.w;
    return {a, glm::normalize(b - a)};
}

Camera* Camera::main(const Engine& engine) {
    for (GameObject* go : engine.find_all_with_tag("MainCamera")) {
        for (const auto& comp : go->components()) {
            if (auto* c = as_registered<Camera>(comp.get()); c && c->is_active_and_enabled()) return c;
        }
    }
    return nullptr;
}

std::vector<Camera*> Camera::all(const Engine& engine) {
    std::vector<Camera*> out;
    for (Camera* c : engine.find_objects_of_type<Camera>()) {
        if (c->is_active_and_enabled()) out.push_back(c);
    }
    std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

}  // namespace qx
