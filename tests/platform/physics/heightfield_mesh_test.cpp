// The ground drawn from a heightfield and the ground bodies touch are the same surface.
#include "physics_scene.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "platform/render/mesh_data.hpp"

using namespace qx::phys;
using namespace qx::phys::test;

namespace {

// The mesh's height over (x, z) of the physics' space, from the triangle holding it.
std::optional<float> mesh_height(const qx::gfx::MeshData& mesh, float x, float z) {
    const glm::vec2 p(x, -z);  // the mesh lies mirrored in z
    for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                        c = mesh.positions[mesh.indices[i + 2]];
        const glm::vec2 ab(b.x - a.x, b.z - a.z), ac(c.x - a.x, c.z - a.z), ap(p.x - a.x, p.y - a.z);
        const float d = ab.x * ac.y - ab.y * ac.x;
        const float u = (ap.x * ac.y - ap.y * ac.x) / d, v = (ab.x * ap.y - ab.y * ap.x) / d;
        if (u >= -1e-4f && v >= -1e-4f && u + v <= 1 + 1e-4f) return a.y + u * (b.y - a.y) + v * (c.y - a.y);
    }
    return std::nullopt;
}

}  // namespace

TEST(HeightfieldMesh, LiesWhereTheColliderIs) {
    // Each cell a saddle or a slope, so a cell cut along the other diagonal would show.
    const int columns = 4, rows = 3;
    const float cell = 2.5f;
    const std::vector<float> heights = {0, 0, 3, 1,  //
                                        0, 4, 0, 2,  //
                                        2, 0, 5, -1};
    World world;
    const glm::vec3 origin(-3, 1, 7);
    make(world, BodyKind::fixed, origin, Heightfield{columns, rows, cell, cell, heights});
    const qx::gfx::MeshData mesh = qx::gfx::make_heightfield(columns, rows, cell, heights);
    ASSERT_EQ(mesh.triangle_count(), std::size_t(2 * (columns - 1) * (rows - 1)));
    for (float fx : {0.0f, 0.2f, 0.5f, 0.8f, 1.3f, 1.75f, 2.1f, 2.9f})
        for (float fz : {0.0f, 0.3f, 0.5f, 0.75f, 1.2f, 1.9f}) {
            const float x = fx * cell, z = fz * cell;
            const auto drawn = mesh_height(mesh, x, z);
            ASSERT_TRUE(drawn) << x << ", " << z;
            const auto hit = world.raycast(origin + glm::vec3(x, 20, z), {0, -1, 0}, 50);
            ASSERT_TRUE(hit) << x << ", " << z;
            EXPECT_NEAR(hit->point.y, origin.y + *drawn, 1e-3f) << "at " << x << ", " << z;
        }
}

TEST(HeightfieldMesh, FacesUpAndRejectsATornGrid) {
    const qx::gfx::MeshData mesh = qx::gfx::make_heightfield(3, 3, 1.0f, {0, 0, 0, 0, 2, 0, 0, 0, 0});
    for (glm::vec3 n : mesh.normals) EXPECT_GT(n.y, 0.3f);
    // Wound as the other meshes: counter-clockwise seen from above in the mirrored space.
    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.positions[mesh.indices[i]], b = mesh.positions[mesh.indices[i + 1]],
                        c = mesh.positions[mesh.indices[i + 2]];
        EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f) << "triangle " << i / 3;
    }
    // Heights missing from a short list lie at 0.
    EXPECT_FLOAT_EQ(qx::gfx::make_heightfield(2, 2, 1.0f, {5}).positions[3].y, 0.0f);
    EXPECT_THROW(qx::gfx::make_heightfield(1, 4, 1.0f, {}), std::invalid_argument);
    EXPECT_THROW(qx::gfx::make_heightfield(2, 2, 0.0f, {}), std::invalid_argument);
}
