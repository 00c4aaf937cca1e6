/*
 * Checks the procedural meshes against a table of known counts, extents and volumes, and against
 * the geometric rules that correct drawing needs. Every row of the table goes through the Solids
 * tests for bounds, normals and winding; closed rows also go through ClosedSolids, which looks for
 * holes and measures the volume. Separate tests cover rejected generator arguments, the empty mesh
 * and the coarser levels of detail.
 */
#include "platform/render/mesh_data.hpp"

#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <tuple>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

namespace {

using qx::gfx::MeshData;

struct Solid {
    const char* name;
    std::function<MeshData()> make;
    // Counts vertices after splitting at sharp edges, where one position needs several normals: a
    // box has 8 corners but 24 vertices, 4 for each of 6 faces.
    std::size_t vertices;
    std::size_t triangles;
    // Selects the normal check in Solids and decides whether the row also runs in ClosedSolids.
    bool closed;
    float volume;     // of the closed solid the mesh approximates (0 for flat ones)
    glm::vec3 extent;
};

// GoogleTest finds this overload by argument type and prints the solid's name in failure messages.
void PrintTo(const Solid& s, std::ostream* os) { *os << s.name; }

constexpr float pi = glm::pi<float>();

// Counts are written as sums to show their parts. The cylinder has 16 * 2 side vertices and two
// caps of 17, a rim plus a centre, so 66. The sphere has 7 rings of 16 between its two poles, so
// 114. The torus has a core circle of radius 0.35 and a tube of 0.15: together 0.5, hence a width
// of 1 and a height of 0.3.
const Solid solids[] = {
    {"box", [] { return qx::gfx::make_box(); }, 24, 12, true, 1.0f, {1, 1, 1}},
    {"plane", [] { return qx::gfx::make_plane(); }, 4, 2, false, 0.0f, {1, 0, 1}},
    {"disc", [] { return qx::gfx::make_disc(16); }, 17, 16, false, 0.0f, {1, 0, 1}},
    {"cylinder", [] { return qx::gfx::make_cylinder(16); }, 16 * 2 + 2 * 17, 16 * 4, true, pi / 4, {1, 1, 1}},
    {"cone", [] { return qx::gfx::make_cone(16); }, 16 * 2 + 17, 16 * 2, true, pi / 12, {1, 1, 1}},
    {"sphere", [] { return qx::gfx::make_sphere(16, 8); }, 16 * 7 + 2, 2 * 16 * 7, true, pi / 6, {1, 1, 1}},
    {"torus", [] { return qx::gfx::make_torus(24, 12, 0.15f); }, 24 * 12, 2 * 24 * 12, true,
     2 * pi * pi * 0.35f * 0.15f * 0.15f, {1, 0.3f, 1}},
};

class Solids : public testing::TestWithParam<Solid> {};

TEST_P(Solids, CountsAndBoundsFitTheUnitBox) {
    const Solid& s = GetParam();
    const MeshData mesh = s.make();
    EXPECT_EQ(mesh.positions.size(), s.vertices);
    EXPECT_EQ(mesh.normals.size(), mesh.positions.size());
    EXPECT_EQ(mesh.triangle_count(), s.triangles);
    ASSERT_EQ(mesh.indices.size() % 3, 0u);
    for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.positions.size());
    const auto b = mesh.bounds();
    for (int axis = 0; axis < 3; ++axis) {
        // Polygons with few sides fall inside the circle they approximate along some axes.
        EXPECT_NEAR(b.size()[axis], s.extent[axis], 0.02f) << "axis " << axis;
        EXPECT_NEAR(b.center()[axis], 0.0f, 1e-5f) << "axis " << axis;
    }
}

// Every triangle's winding agrees with its vertex normals, and the normals are unit
// length and point away from the solid (from the tube's core for the torus).
TEST_P(Solids, FrontFacesAndNormalsPointOutward) {
    const Solid& s = GetParam();
    const MeshData mesh = s.make();
    for (std::size_t v = 0; v < mesh.normals.size(); ++v) {
        const glm::vec3 p = mesh.positions[v], n = mesh.normals[v];
        ASSERT_NEAR(glm::length(n), 1.0f, 1e-5f) << "vertex " << v;
        glm::vec3 core{0.0f};
        // Nearest point on the circle at the middle of the tube. For an inner vertex at x = 0.2
        // the core is at x = 0.35, so p - core points to -x, into the hole, as the normal should.
        // The other closed solids can be measured from the origin.
        if (std::string(s.name) == "torus") core = glm::normalize(glm::vec3(p.x, 0, p.z)) * 0.35f;
        if (s.closed) {
            EXPECT_GT(glm::dot(n, p - core), 0.0f) << "vertex " << v;
        } else {
            EXPECT_EQ(n, glm::vec3(0, 1, 0)) << "vertex " << v;
        }
    }
    for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
        const auto i = &mesh.indices[t * 3];
        const glm::vec3 a = mesh.positions[i[0]], b = mesh.positions[i[1]], c = mesh.positions[i[2]];
        const glm::vec3 face = glm::cross(b - a, c - a);
        // A triangle without area has no facing, so the winding check below would mean nothing for
        // it.
        ASSERT_GT(glm::length(face), 0.0f) << "degenerate triangle " << t;
        // Only the sign of the dot product matters, so the sum needn't be averaged.
        const glm::vec3 normals = mesh.normals[i[0]] + mesh.normals[i[1]] + mesh.normals[i[2]];
        EXPECT_GT(glm::dot(face, normals), 0.0f) << "triangle " << t << " winds against its normals";
    }
}

// Closed solids have no holes and consistent winding: every edge, matched by position,
// is walked once in each direction. Their signed volume is then positive and near the
// volume of the true solid.
class ClosedSolids : public Solids {};

// Picks rows by their closed flag, so a new closed solid in the table is tested here too.
std::vector<Solid> closed_solids() {
    std::vector<Solid> out;
    for (const Solid& s : solids) if (s.closed) out.push_back(s);
    return out;
}

TEST_P(ClosedSolids, AreWatertightWithOutwardVolume) {
    const Solid& s = GetParam();
    const MeshData mesh = s.make();
    // Rounds positions to steps of 0.0001, so 0.35 becomes 3500. Vertices split for their normals
    // then share a key; compared by index, the seams between faces would look like open edges.
    auto key = [](glm::vec3 p) {
        return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
    };
    using Key = decltype(key(glm::vec3{}));
    std::map<std::pair<Key, Key>, int> edges;
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh.triangle_count(); ++t) {
        const auto i = &mesh.indices[t * 3];
        // Counts directed edges, 0 to 1, 1 to 2 and 2 to 0; the % 3 closes the triangle.
        for (int e = 0; e < 3; ++e) ++edges[{key(mesh.positions[i[e]]), key(mesh.positions[i[(e + 1) % 3]])}];
        // Signed volume of the tetrahedron between the origin and this triangle. Summed over a
        // closed mesh this gives the enclosed volume, negative if the triangles wind inward.
        volume += glm::dot(mesh.positions[i[0]], glm::cross(mesh.positions[i[1]], mesh.positions[i[2]])) / 6.0f;
    }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << "edge walked twice the same way";
        const auto reverse = edges.find({edge.second, edge.first});
        ASSERT_TRUE(reverse != edges.end()) << "open edge";
    }
    // Coarse polygons fall a few percent short; a flipped patch would be far off.
    EXPECT_NEAR(volume, s.volume, s.volume * 0.1f);
}

// The result becomes part of the test's name, so names in the table must be unique and hold only
// letters, digits and underscores.
std::string solid_name(const testing::TestParamInfo<Solid>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Generators, Solids, testing::ValuesIn(solids), solid_name);
INSTANTIATE_TEST_SUITE_P(Generators, ClosedSolids, testing::ValuesIn(closed_solids()), solid_name);

TEST(MeshGenerators, RejectBadParametersByName) {
    // The NaN row matters because comparisons with NaN are false: a check such as r <= 0 || r >
    // 0.25 would let it pass.
    const std::pair<std::function<void()>, std::string> cases[] = {
        {[] { qx::gfx::make_disc(2); }, "make_disc: segments 2 is below 3"},
        {[] { qx::gfx::make_cylinder(0); }, "make_cylinder: segments 0 is below 3"},
        {[] { qx::gfx::make_cone(-4); }, "make_cone: segments -4 is below 3"},
        {[] { qx::gfx::make_sphere(8, 1); }, "make_sphere: rings 1 is below 2"},
        {[] { qx::gfx::make_torus(8, 2); }, "make_torus: tube_segments 2 is below 3"},
        {[] { qx::gfx::make_torus(8, 8, 0.3f); }, "make_torus: tube_radius 0.300000 is outside (0, 0.25]"},
        {[] { qx::gfx::make_torus(8, 8, std::nanf("")); }, "make_torus: tube_radius nan is outside (0, 0.25]"},
    };
    for (const auto& [make, message] : cases) {
        try {
            make();
            // Unlike FAIL(), this doesn't return from the test, so the remaining cases still run.
            ADD_FAILURE() << "no error for: " << message;
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), message);
        }
    }
}

TEST(MeshData, EmptyMeshHasZeroBounds) {
    const MeshData empty;
    // With no positions there is no minimum or maximum to take, so the size must come out as zero.
    EXPECT_EQ(empty.bounds().size(), glm::vec3(0));
    EXPECT_EQ(empty.bounding_radius(), 0.0f);
    // Half the diagonal of the unit box: sqrt(3 * 0.5 * 0.5), about 0.866.
    EXPECT_NEAR(qx::gfx::make_box().bounding_radius(), std::sqrt(0.75f), 1e-6f);
}

}  // namespace

namespace {

// Every level of a round solid is the same solid with fewer sides; flat-sided ones and unknown
// levels need no levels of their own.
TEST(MeshDetail, RoundSolidsLoseSidesLevelByLevelWithinTheSameBox) {
    for (const char* name : {"disc", "cylinder", "cone", "sphere", "torus"}) {
        // Dereferenced without a check, so the list may hold only names that procedural_mesh
        // knows.
        const MeshData full = *qx::gfx::procedural_mesh(name);
        // Carries the count from one level to the next, so each must be strictly coarser. After
        // the loop it holds the last level's count, which level 99 has to match.
        std::size_t previous = full.triangle_count();
        for (int detail = 1; detail < qx::gfx::mesh_details; ++detail) {
            const MeshData mesh = *qx::gfx::procedural_mesh(name, detail);
            EXPECT_LT(mesh.triangle_count(), previous) << name << " level " << detail;
            previous = mesh.triangle_count();
            // The tolerance is wider than the 0.02 used for the full solids, since polygons with
            // fewer sides fall further inside their circle.
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(mesh.bounds().size()[axis], full.bounds().size()[axis], 0.05f) << name << " level " << detail;
        }
        EXPECT_EQ(qx::gfx::procedural_mesh(name, 99)->triangle_count(), previous) << "beyond the last level is the last";
    }
    for (const char* name : {"box", "plane"})
        EXPECT_EQ(qx::gfx::procedural_mesh(name, 2)->triangle_count(), qx::gfx::procedural_mesh(name)->triangle_count());
    // A large argument selects level 0, the full mesh, and a small one the coarsest level.
    EXPECT_EQ(qx::gfx::mesh_detail_for(1000), 0);
    EXPECT_EQ(qx::gfx::mesh_detail_for(1), qx::gfx::mesh_details - 1);
}

}  // namespace
