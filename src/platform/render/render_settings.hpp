#pragma once
// Scene-wide render settings the renderer reads: sky, ambient light and quality level.
#include <span>
#include <string_view>

#include "platform/render/material.hpp"
#include "platform/scene_manager.hpp"

namespace qx {

// The sky and ambient colours start from the scene file's settings each time a scene loads
// and may be changed while it runs.
class RenderSettings final : public EngineSystem {
public:
    explicit RenderSettings(Engine& engine) : engine_(engine) {}

    glm::vec4 sky_top() const { return engine_.scene_settings().sky_top; }
    glm::vec4 sky_horizon() const { return engine_.scene_settings().sky_horizon; }
    glm::vec4 ambient() const { return engine_.scene_settings().ambient; }
    void set_sky_top(glm::vec4 c) { engine_.scene_settings().sky_top = c; }
    void set_sky_horizon(glm::vec4 c) { engine_.scene_settings().sky_horizon = c; }
    void set_ambient(glm::vec4 c) { engine_.scene_settings().ambient = c; }

    // A sky material brings its "_SkyTop" and "_SkyHorizon" colours, where it has them.
    void set_skybox(MaterialRef sky);
    const MaterialRef& skybox() const { return skybox_; }

    void before_scene_unload() override { skybox_.reset(); }

private:
    Engine& engine_;
    MaterialRef skybox_;
};

// What a quality level changes: the scene's drawing resolution, blob shadows, particles and
// anti-aliasing. The user interface is always drawn at the screen's full resolution.
struct QualityLevel {
    std::string_view name;
    int antialiasing;        // samples per pixel; 0 for none
    float resolution_scale;  // of the screen's pixels, for the 3D scene
    bool shadows;            // blob shadows under vehicles and scenery
    float particle_share;    // of the live particles drawn, 0 to 1
};

// Graphics quality levels 0 (lowest) to 5; the level outlives scene changes.
class QualitySettings final : public EngineSystem {
public:
    static constexpr int level_count = 6;
    static constexpr int default_level = 3;
    explicit QualitySettings(Engine&) {}

    static std::span<const QualityLevel> levels();
    int level() const { return level_; }
    // Clamped to 0..level_count - 1.
    void set_level(int level);
    const QualityLevel& current() const { return levels()[static_cast<std::size_t>(level_)]; }

private:
    int level_ = default_level;
};

}  // namespace qx
