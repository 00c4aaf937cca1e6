#pragma once
// What the renderer draws in one frame: a plain description that the scene fills in, so
// the renderer knows nothing of scene objects and headless code can build and inspect it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/render/color.hpp"

namespace qx::gfx {

using MeshId = std::uint32_t;     // from Renderer::add_mesh
using TextureId = std::uint32_t;  // from Renderer::add_texture; 0 is "no texture"

enum class Shader : std::uint8_t {
    toon_basic,           // "Toon/Basic": flat light bands and a rim light
    standard,             // "Standard": smooth diffuse with a little specular
    transparent_diffuse,  // "Transparent/Diffuse": diffuse, alpha-blended
    unlit,                // "Unlit/Color": the colour as is, alpha-blended
    blob_shadow,          // "Unlit/BlobShadow": dark disc fading to its rim, alpha-blended
};
inline constexpr int shader_count = 5;

std::string_view shader_name(Shader shader);
std::optional<Shader> shader_from_name(std::string_view name);
bool shader_blends(Shader shader);

// Render queues: lower draws first. Queues above queue_opaque_last are drawn back to front;
// the rest are grouped into batches and drawn roughly front to back.
inline constexpr int queue_geometry = 2000;
inline constexpr int queue_opaque_last = 2500;
inline constexpr int queue_transparent = 3000;
// Blob shadows lie flat on the ground under everything else that blends; drawn together
// before it, they share one instanced draw.
inline constexpr int queue_shadow = queue_transparent - 100;
int default_queue(Shader shader);

struct DrawItem {
    MeshId mesh = 0;
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    Shader shader = Shader::toon_basic;
    std::optional<int> queue;  // the shader's own queue when empty

    int resolved_queue() const { return queue ? *queue : default_queue(shader); }
};

// A camera-facing soft round puff: smoke, sparks, flashes.
struct Billboard {
    glm::vec3 position{0.0f};
    float size = 1.0f;  // diameter in world units
    glm::vec4 color{1.0f};
};

// A rectangle in pixels, origin top-left, y down: x, y, width, height.
struct UiQuad {
    glm::vec4 rect_px{0.0f};
    glm::vec4 color{1.0f};
    float corner_radius_px = 0.0f;  // half the height makes a pill, or a circle when square
    TextureId texture = 0;          // multiplied by color when set
    glm::vec4 uv_rect{0.0f, 0.0f, 1.0f, 1.0f};
};

// Where pos_px sits on the text's box; the values match the usual upper-left .. lower-right
// anchor numbering 0..8.
enum class TextAnchor : std::uint8_t {
    upper_left, upper_center, upper_right,
    middle_left, middle_center, middle_right,
    lower_left, lower_center, lower_right,
};

// GCC 12 falsely warns of overlapping or out-of-bounds copies when a vector of UiItem grows and
// moves the string inside the variant; the warnings are tied to these definitions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#pragma GCC diagnostic ignored "-Warray-bounds"
struct UiText {
    std::string utf8;  // '\n' breaks lines
    glm::vec2 pos_px{0.0f};
    float size_px = 32.0f;
    glm::vec4 color{1.0f};
    TextAnchor anchor = TextAnchor::upper_left;
    float max_width_px = 0;  // drawn smaller where it would be wider; 0: no limit
};

using UiItem = std::variant<UiQuad, UiText>;
#pragma GCC diagnostic pop

struct Camera {
    glm::mat4 view{1.0f};
    bool orthographic = false;
    float fov_y_degrees = 60.0f;
    float ortho_half_height = 5.0f;
    float near_plane = 0.3f;
    float far_plane = 1000.0f;

    glm::mat4 projection(float aspect) const;
    glm::vec3 position() const;
};

struct Frame {
    Camera camera;
    glm::vec3 sky_top = glm::vec3(palette::sky_top);
    glm::vec3 sky_horizon = glm::vec3(palette::sky_horizon);
    glm::vec3 ambient{0.45f, 0.47f, 0.55f};
    glm::vec3 sun_direction{0.4f, 0.8f, 0.3f};  // towards the sun; need not be normalised
    glm::vec3 sun_color{0.65f, 0.62f, 0.55f};
    std::vector<DrawItem> items;
    std::vector<Billboard> billboards;
    std::vector<UiItem> ui;  // in drawing order, later on top
    // The 3D scene is drawn at this share of the target's size and scaled up; the UI is not.
    float resolution_scale = 1.0f;
    int antialiasing = 0;  // samples per pixel of the scene; 0 or 1: none
};

}  // namespace qx::gfx
