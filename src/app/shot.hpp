#pragma once
// One picture of the running scene, drawn offscreen: `quorlex shot` and tests.
#include <string>

#include <glm/vec2.hpp>

#include "app/scene_renderer.hpp"

namespace qx {

namespace gfx {
class Renderer;
}

// The callbacks that put the binding's meshes and pictures on this renderer.
GpuUploads uploads_to(gfx::Renderer& renderer);

// Draws the scene as it stands at size pixels into a PNG file. On failure returns false with
// the reason in error (no GL here, a size the GPU refuses, a file that cannot be written).
bool write_scene_shot(Engine& engine, glm::ivec2 size, const std::string& png, std::string& error);

}  // namespace qx
