/*
 * Maps shaders to their names, blending and default queues, and derives projection and position
 * from a camera.
 */
#include "platform/render/frame.hpp"

#include <array>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

namespace qx::gfx {

namespace {
// Indexed by the enum's value in both directions, so the order must match Shader.
constexpr std::array<std::string_view, shader_count> shader_names = {
    "Toon/Basic", "Standard", "Transparent/Diffuse", "Unlit/Color", "Unlit/BlobShadow",
};
}

std::string_view shader_name(Shader shader) { return shader_names[static_cast<std::size_t>(shader)]; }

std::optional<Shader> shader_from_name(std::string_view name) {
    for (std::size_t i = 0; i < shader_names.size(); ++i) {
        if (shader_names[i] == name) return static_cast<Shader>(i);
    }
    return std::nullopt;
}

bool shader_blends(Shader shader) {
    return shader == Shader::transparent_diffuse || shader == Shader::unlit || shader == Shader::blob_shadow;
}

int default_queue(Shader shader) {
    // Tested first because blob shadows also blend and would otherwise get 3000 instead of 2900.
    if (shader == Shader::blob_shadow) return queue_shadow;
    return shader_blends(shader) ? queue_transparent : queue_geometry;
}

glm::mat4 Camera::projection(float aspect) const {
    if (orthographic) {
        const float h = ortho_half_height, w = h * aspect;
        return glm::ortho(-w, w, -h, h, near_plane, far_plane);
    }
    return glm::perspective(glm::radians(fov_y_degrees), aspect, near_plane, far_plane);
}

// The inverse view matrix takes camera space to world space, so its last column is where the
// camera's origin lands.
glm::vec3 Camera::position() const { return glm::vec3(glm::inverse(view)[3]); }

}  // namespace qx::gfx
