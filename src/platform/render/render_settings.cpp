/*
 * Copies a sky material's colours into the scene settings and holds the table of quality levels.
 */
#include "platform/render/render_settings.hpp"

#include <algorithm>

namespace qx {

void RenderSettings::set_skybox(MaterialRef sky) {
    skybox_ = std::move(sky);
    // A null sky leaves the current colours as they are.
    if (!skybox_) return;
    if (skybox_->has_color("_SkyTop")) set_sky_top(skybox_->get_color("_SkyTop"));
    if (skybox_->has_color("_SkyHorizon")) set_sky_horizon(skybox_->get_color("_SkyHorizon"));
}

std::span<const QualityLevel> QualitySettings::levels() {
    static constexpr QualityLevel table[level_count] = {{"Very Low", 0}, {"Low", 0},       {"Medium", 0},
                                                        {"High", 2},     {"Very High", 4}, {"Ultra", 4}};
    return table;
}

// Clamping keeps current() inside the table: 9 becomes 5 and -1 becomes 0.
void QualitySettings::set_level(int level) { level_ = std::clamp(level, 0, level_count - 1); }

}  // namespace qx
