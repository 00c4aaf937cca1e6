#pragma once
// A navigation mesh on Recast/Detour: built once from walkable ground and obstacles, then asked
// for paths and points on it. It knows nothing of scene objects; navigation.hpp feeds it from a
// scene. Queries that cannot be answered (a point off the mesh) say so and never fail hard.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace qx::nav {

struct BuildSettings {
    float cell_size = 0.3f;    // metres across a voxel
    float cell_height = 0.2f;  // metres up a voxel
    float agent_radius = 0.6f;
    float agent_height = 2.0f;
    float agent_max_climb = 0.5f;  // highest step
    float agent_max_slope = 45;    // degrees
    float region_min_size = 8;     // cells: smaller islands go
    float region_merge_size = 20;
    float edge_max_length = 12;  // metres
    float edge_max_error = 1.3f;
    float detail_sample_distance = 6;  // cells
    float detail_sample_max_error = 1;

    bool operator==(const BuildSettings&) const = default;
};

// What the mesh is built from. A triangle whose corners a, b, c have cross(b - a, c - a)
// pointing up, within the slope limit, is floor; the others are walls and ceilings. An obstacle
// is a convex prism (its outline seen from above and a height range) that no path crosses: the
// ground inside it is cut away, widened by the agent's radius.
struct Geometry {
    std::vector<glm::vec3> vertices;
    std::vector<int> triangles;  // three per triangle
    struct Obstacle {
        std::vector<glm::vec2> outline;  // x, z; convex
        float min_y, max_y;
    };
    std::vector<Obstacle> obstacles;

    void add_triangle(glm::vec3 a, glm::vec3 b, glm::vec3 c);
    // The obstacle around these points: their convex hull from above and their height range.
    void add_obstacle(const std::vector<glm::vec3>& points);
    bool empty() const { return triangles.empty(); }
    // Equal geometry and settings give equal keys: the cache's test for an unchanged scene.
    std::uint64_t key(const BuildSettings& s) const;
};

enum class PathStatus { complete, partial, invalid };
const char* to_string(PathStatus s);

struct Path {
    std::vector<glm::vec3> corners;  // from the start to the end, both on the mesh
    PathStatus status = PathStatus::invalid;
};

class NavMesh {
public:
    // Null, with error saying why, when Recast or Detour cannot make a mesh of it.
    static std::unique_ptr<NavMesh> build(const Geometry& geometry, const BuildSettings& settings, std::string& error);
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    const BuildSettings& settings() const { return settings_; }
    int polygon_count() const { return polygons_; }

    // How far from a point the mesh is looked for: across and up or down.
    glm::vec3 search_extents() const;
    // The nearest point of the mesh within search_extents of p; none when there is none.
    std::optional<glm::vec3> nearest_point(glm::vec3 p) const;
    // From the point of the mesh nearest `from` towards the one nearest `to`. A goal that cannot
    // be reached gives a partial path to the reachable point nearest it; a start or goal with no
    // mesh near it gives an invalid path without corners.
    Path find_path(glm::vec3 from, glm::vec3 to) const;
    // Slides from a point on the mesh towards `to` without leaving it, at the mesh's height there.
    glm::vec3 move_along_surface(glm::vec3 from, glm::vec3 to) const;

private:
    NavMesh() = default;
    BuildSettings settings_;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    int polygons_ = 0;
};

}  // namespace qx::nav
