#pragma once
#include <optional>
#include <string_view>
// Triangle meshes on the CPU and the toy solids the game is built from. Every generator is
// +y up and fits the unit box [-0.5, 0.5]^3 (flat ones lie at y = 0), so a prefab scales
// them to size. Front faces wind counter-clockwise seen from outside, in right-handed
// coordinates; normals point outward.
#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>

namespace qx::gfx {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 size() const { return max - min; }
};

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;        // one per position
    std::vector<std::uint32_t> indices;    // three per triangle

    std::size_t triangle_count() const { return indices.size() / 3; }
    Bounds bounds() const;                 // zero box when empty
    // Radius of the sphere around bounds().center() that holds every vertex.
    float bounding_radius() const;
};

// Segment counts below 3 (rings below 2) and tube radii outside (0, 0.25] are rejected
// with std::invalid_argument naming the generator and the value.
MeshData make_box();
MeshData make_plane();                                       // 1 x 1 in xz, facing +y
MeshData make_disc(int segments = 32);                       // diameter 1 in xz, facing +y
MeshData make_cylinder(int segments = 24);                   // diameter 1, height 1, capped
MeshData make_cone(int segments = 24);                       // base at y = -0.5, apex at +0.5
MeshData make_sphere(int segments = 24, int rings = 16);     // diameter 1
// Ring in the xz plane with outer diameter 1; the hole runs along y.
// One of the meshes above by name: "box", "plane", "disc", "cylinder", "cone", "sphere",
// "torus"; none for any other name. Round ones come in mesh_details levels of detail: 0 is
// the full toy look of a close-up, each level after it has fewer sides for a smaller
// picture on screen. Flat-sided ones are the same at every level.
inline constexpr int mesh_details = 3;
std::optional<MeshData> procedural_mesh(std::string_view name, int detail = 0);
// The level of detail for a solid whose bounding sphere is that many pixels across.
int mesh_detail_for(float pixels_across);

MeshData make_torus(int segments = 32, int tube_segments = 12, float tube_radius = 0.15f);

// Ground from a grid of heights, laid out as a TerrainCollider's: columns along +x and rows along
// +z from the origin (-z in the renderer's mirrored space, where this mesh lies like the others),
// cell apart, heights[row * columns + column]. Each cell is cut along the same
// diagonal as the physics' heightfield, so the ground drawn is the ground the bodies touch.
// Missing heights are 0; fewer than 2 columns or rows, or a cell that is not above 0, is rejected
// with std::invalid_argument.
MeshData make_heightfield(int columns, int rows, float cell, const std::vector<float>& heights);

}  // namespace qx::gfx
