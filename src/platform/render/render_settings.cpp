/*
 * Copies a sky material's colours into the scene settings, and keeps the table of quality levels
 * with the clamped choice among them.
 */
#include "platform/render/render_settings.hpp"

#include <algorithm>

namespace qx {

void RenderSettings::set_skybox(MaterialRef sky) {
    skybox_ = std::move(sky);
    // A null sky drops the material but leaves the current sky colours as they are.
    if (!skybox_) return;
    if (skybox_->has_color("_SkyTop")) set_sky_top(skybox_->get_color("_SkyTop"));
    if (skybox_->has_color("_SkyHorizon")) set_sky_horizon(skybox_->get_color("_SkyHorizon"));
}

std::span<const QualityLevel> QualitySettings::levels() {
    static constexpr QualityLevel table[level_count] = {
        {"Very Low", 0, 0.5f, false, 0.25f}, {"Low", 0, 0.7f, false, 0.5f}, {"Medium", 0, 0.85f, true, 0.75f},
        {"High", 2, 1.0f, true, 1.0f},       {"Very High", 4, 1.0f, true, 1.0f}, {"Ultra", 8, 1.0f, true, 1.0f}};
    return table;
}

void QualitySettings::set_level(int level) { level_ = std::clamp(level, 0, level_count - 1); }

}  // namespace qx
