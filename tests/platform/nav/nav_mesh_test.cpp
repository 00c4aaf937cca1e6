// The navigation mesh on its own: paths round obstacles, goals it cannot reach, points off it.
#include "platform/nav/nav_mesh.hpp"

#include <gtest/gtest.h>

namespace qx::nav {
namespace {

// A square of ground, corners running so that it faces up.
void add_square(Geometry& g, glm::vec2 lo, glm::vec2 hi, float y = 0) {
    // The second number of lo and hi is world z. Both triangles share the diagonal from lo to hi;
    // swapping two corners of one would turn it face down.
    g.add_triangle({lo.x, y, lo.y}, {lo.x, y, hi.y}, {hi.x, y, hi.y});
    g.add_triangle({lo.x, y, lo.y}, {hi.x, y, hi.y}, {hi.x, y, lo.y});
}

void add_block(Geometry& g, glm::vec3 lo, glm::vec3 hi) {
    std::vector<glm::vec3> corners;
    // The three low bits of i choose lo or hi for x, y and z: 5 is hi.x, lo.y, hi.z.
    for (int i = 0; i < 8; ++i) corners.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
    g.add_obstacle(corners);
}

float length(const Path& p) {
    float d = 0;
    // Starting at 1 gives an empty or one-corner path the length 0.
    for (std::size_t i = 1; i < p.corners.size(); ++i) d += glm::distance(p.corners[i - 1], p.corners[i]);
    return d;
}

std::unique_ptr<NavMesh> make(const Geometry& g, BuildSettings s = {}) {
    std::string error;
    auto mesh = NavMesh::build(g, s, error);
    // ASSERT cannot be used in a function that returns a value, so a failed build is recorded here
    // and callers must check the pointer before using it.
    EXPECT_TRUE(mesh) << error;
    return mesh;
}

// 40 x 40 m of ground with a wall across the middle from x -12 to 12.
Geometry walled_yard() {
    Geometry g;
    add_square(g, {-20, -20}, {20, 20});
    add_block(g, {-12, 0, -0.5f}, {12, 3, 0.5f});
    return g;
}

TEST(NavMesh, PathGoesRoundAnObstacleKeepingTheAgentsRadius) {
    auto mesh = make(walled_yard());
    ASSERT_TRUE(mesh);
    Path p = mesh->find_path({0, 0, -10}, {0, 0, 10});
    EXPECT_EQ(p.status, PathStatus::complete);
    ASSERT_GE(p.corners.size(), 3u) << "it turns at an end of the wall";
    EXPECT_NEAR(p.corners.front().z, -10, 0.3f);
    EXPECT_NEAR(p.corners.back().z, 10, 0.3f);
    // Each half runs at least from 10 m away to the wall's end 12 m to the side, 15.6 m, so about
    // 31.2 in all. Straight through would be 20.
    EXPECT_GT(length(p), 2 * std::hypot(12.0f, 10.0f) - 1) << "round the end, not through";
    for (glm::vec3 c : p.corners) {
        // The wall's face is at z 0.5 and its end at x 12; the 0.6 is the room the agent needs.
        // With the slack taken off, a corner nearer than 1.05 in z must be at least 12.29 out in
        // x.
        const bool beside_wall = std::fabs(c.z) < 0.5f + 0.6f - 0.05f;
        EXPECT_FALSE(beside_wall && std::fabs(c.x) < 12 + 0.6f - 0.31f) << "corner " << c.x << ", " << c.z << " too close to the wall";
    }
}

TEST(NavMesh, GoalsItCannotReachAndPointsOffIt) {
    Geometry g;
    add_square(g, {-20, -20}, {-2, 20});
    add_square(g, {2, -20}, {20, 20});  // an island beyond a 4 m gap
    auto mesh = make(g);
    ASSERT_TRUE(mesh);
    Path across = mesh->find_path({-10, 0, 0}, {10, 0, 0});
    // Ground that exists but is not connected gives a partial path, whereas a goal with no mesh
    // near it, as below, gives an invalid one without corners.
    EXPECT_EQ(across.status, PathStatus::partial);
    ASSERT_FALSE(across.corners.empty());
    EXPECT_LT(across.corners.back().x, -2) << "it ends at the edge nearest the goal";
    EXPECT_GT(across.corners.back().x, -4);

    EXPECT_FALSE(mesh->nearest_point({60, 0, 0}));
    EXPECT_FALSE(mesh->nearest_point({-10, 30, 0})) << "far above the ground";
    Path off = mesh->find_path({-10, 0, 0}, {60, 0, 0});
    EXPECT_EQ(off.status, PathStatus::invalid);
    EXPECT_TRUE(off.corners.empty());
    EXPECT_EQ(mesh->find_path({60, 0, 0}, {-10, 0, 0}).status, PathStatus::invalid) << "a start off the mesh";
    EXPECT_EQ(mesh->move_along_surface({60, 0, 0}, {61, 0, 0}), glm::vec3(60, 0, 0)) << "nothing to slide on: it stays";
}

TEST(NavMesh, SlidesAlongTheEdgeInsteadOfLeavingIt) {
    Geometry g;
    add_square(g, {0, 0}, {10, 10}, 1);
    auto mesh = make(g);
    ASSERT_TRUE(mesh);
    glm::vec3 p = mesh->move_along_surface({5, 1, 5}, {5, 1, 30});
    // The goal is 20 m past the edge at z 10, and the point must stop more than 0.5 m inside it.
    EXPECT_LT(p.z, 10 - 0.5f);
    EXPECT_NEAR(p.y, 1, 0.25f) << "at the ground's height";
}

TEST(NavMesh, SameGeometrySameMeshAndKey) {
    auto a = make(walled_yard());
    auto b = make(walled_yard());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(walled_yard().key({}), walled_yard().key({}));
    BuildSettings wider;
    wider.agent_radius = 1.2f;
    // The settings belong to the key, so a mesh made for one agent size is not taken for another.
    EXPECT_NE(walled_yard().key({}), walled_yard().key(wider));
    Path pa = a->find_path({-15, 0, -15}, {14, 0, 17});
    Path pb = b->find_path({-15, 0, -15}, {14, 0, 17});
    ASSERT_EQ(pa.corners.size(), pb.corners.size());
    // No tolerance: the same input must give the same corners exactly.
    for (std::size_t i = 0; i < pa.corners.size(); ++i) EXPECT_EQ(pa.corners[i], pb.corners[i]);
}

TEST(NavMesh, BadInputIsNamed) {
    std::string error;
    EXPECT_FALSE(NavMesh::build({}, {}, error));
    // The same string serves every case, so each check looks for words particular to its own
    // failure.
    EXPECT_NE(error.find("no walkable ground"), std::string::npos) << error;

    Geometry tiny;
    // 1 m of ground has nothing left once its edges are set in by the agent's radius.
    add_square(tiny, {0, 0}, {1, 1});
    EXPECT_FALSE(NavMesh::build(tiny, {}, error)) << "smaller than the agent";
    EXPECT_NE(error.find("agent's size"), std::string::npos) << error;

    BuildSettings bad;
    bad.agent_max_slope = 95;
    EXPECT_FALSE(NavMesh::build(walled_yard(), bad, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;

    Geometry huge;
    add_square(huge, {0, 0}, {5000, 5000});
    EXPECT_FALSE(NavMesh::build(huge, {}, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

}  // namespace
}  // namespace qx::nav
