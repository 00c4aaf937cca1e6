#pragma once
// Turns a frame's items into an ordered list of batches: off-screen items culled, queues in
// order, opaque queues grouped by shader and mesh (groups and their members nearest first),
// blended queues strictly back to front, merging only neighbours that share shader and mesh.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/render/frame.hpp"

namespace qx::gfx {

struct MeshBounds {
    glm::vec3 center{0.0f};  // bounding sphere in mesh space
    float radius = 0.0f;
};

struct Batch {
    MeshId mesh = 0;
    Shader shader = Shader::toon_basic;
    int queue = queue_geometry;
    std::uint32_t first = 0;  // into DrawPlan::order
    std::uint32_t count = 0;
};

struct DrawPlan {
    std::vector<std::uint32_t> order;  // item indices in drawing order
    std::vector<Batch> batches;
    std::size_t culled = 0;
    // Items naming an unknown mesh or carrying a non-finite transform; they are not drawn.
    std::vector<std::uint32_t> rejected;
};

// meshes[id] bounds mesh id; with batching off every item is its own batch. plan's storage
// is reused from frame to frame.
void build_draw_plan(std::span<const DrawItem> items, std::span<const MeshBounds> meshes,
                     const glm::mat4& view, const glm::mat4& projection, bool batching, DrawPlan& plan);

}  // namespace qx::gfx
