#pragma once
// A canvas holds user-interface elements. A screen overlay covers the screen and scales its
// units from a reference resolution, matching the screen's width, height or a blend of both,
// so one layout serves portrait and landscape. A world-space canvas is a flat panel in the
// scene, its units scaled by its Transform and seen through the main camera. A canvas inside
// another one is part of it: only root canvases are ordered by their sorting order.
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/camera.hpp"
#include "platform/reflection.hpp"
#include "platform/scene.hpp"
#include "platform/enum_codec.hpp"

namespace qx {

class Input;

enum class RenderMode { overlay, world };

template <>
struct EnumNames<RenderMode> {
    static constexpr std::array<std::pair<RenderMode, std::string_view>, 2> list{{
        {RenderMode::overlay, "overlay"},
        {RenderMode::world, "world"},
    }};
};
class Canvas final : public Component {
public:
    RenderMode render_mode = RenderMode::overlay;
    int sorting_order = 0;  // higher draws over lower and takes the pointer first
    glm::vec2 reference_resolution{1920, 1080};
    float match_width_or_height = 0.5f;  // 0: scale by width, 1: by height

    // Pixels per canvas unit of an overlay canvas; 1 for a world-space one.
    float scale_factor() const;
    // The size of an overlay canvas in canvas units (the screen divided by the scale).
    glm::vec2 overlay_size() const;
    // No canvas above it: it orders its elements against other root canvases.
    bool is_root() const;
    glm::vec2 screen_size() const;

    // A world point (pixels with y up for an overlay) to screen pixels (y down); false when it
    // cannot be seen.
    bool world_to_screen(glm::vec3 world, glm::vec2& px) const;
    // The line through a screen point into the canvas's space.
    bool screen_ray(glm::vec2 px, Ray& ray) const;

    Canvas();
    ~Canvas() override;
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    static void describe(Schema<Canvas>& s);

private:
    Input& input() const;
    // The main camera, looked up once a frame while it stays usable.
    Camera* camera() const;
    mutable Input* input_ = nullptr;
    mutable Ref<Camera> camera_;
    mutable std::uint64_t camera_frame_ = 0;
    // The last scale worked out, and what it was worked out from.
    mutable float scale_ = 1;
    mutable glm::vec2 scaled_screen_{0}, scaled_reference_{0};
    mutable float scaled_match_ = -1;
};

}  // namespace qx
