#pragma once
// A canvas holds user-interface elements. A screen overlay covers the screen and scales its
// units from a reference resolution, matching the screen's width, height or a blend of both,
// so one layout serves portrait and landscape. A world-space canvas is a flat panel in the
// scene, its units scaled by its Transform and seen through the main camera.
#include <glm/glm.hpp>

#include "platform/camera.hpp"
#include "platform/reflection.hpp"
#include "platform/scene.hpp"
#include "platform/enum_codec.hpp"

namespace qx {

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

    // A world point (pixels with y up for an overlay) to screen pixels (y down); false when it
    // cannot be seen.
    bool world_to_screen(glm::vec3 world, glm::vec2& px) const;
    // The line through a screen point into the canvas's space.
    bool screen_ray(glm::vec2 px, Ray& ray) const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    static void describe(Schema<Canvas>& s);
};

}  // namespace qx
