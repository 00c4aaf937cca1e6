#pragma once
// Cameras: a perspective or orthographic view of the scene for the current screen. Screen points
// are pixels with y down from the top-left corner, as input reports them.
#include <vector>

#include <glm/glm.hpp>

#include "platform/reflection.hpp"
#include "platform/scene.hpp"

namespace qx {

class Input;

struct Ray {
    glm::vec3 origin{0};
    glm::vec3 direction{0, 0, 1};  // unit length
    glm::vec3 point(float distance) const { return origin + direction * distance; }
};

class Camera final : public Component {
public:
    bool orthographic = false;
    float field_of_view = 60;     // vertical, degrees
    float orthographic_size = 5;  // half the view's height, metres
    float near_clip = 0.3f;
    float far_clip = 1000;
    float depth = 0;  // cameras draw in rising depth
    glm::vec4 clear_color{0.19f, 0.30f, 0.47f, 1};

    // Width over height of the screen.
    float aspect() const;
    glm::mat4 view_matrix() const;
    // OpenGL clip space (depth -1..1).
    glm::mat4 projection_matrix() const;
    // x and y in screen pixels; z the distance in front of the camera (negative behind it).
    glm::vec3 world_to_screen_point(glm::vec3 world) const;
    // From the near plane through the screen point.
    Ray screen_point_to_ray(glm::vec2 px) const;

    // The enabled camera tagged "MainCamera" on an active object, or null.
    static Camera* main(const Engine& engine);
    // Every enabled camera on an active object, in drawing order (depth, then scene order).
    static std::vector<Camera*> all(const Engine& engine);

    static void describe(Schema<Camera>& s);

private:
    glm::vec2 screen_size() const;
    mutable Input* input_ = nullptr;
};

}  // namespace qx
