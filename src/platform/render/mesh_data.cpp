/*
 * Builds triangle meshes from nothing: each generator appends vertices to a MeshData and joins
 * their indices into triangles that wind counter-clockwise seen from the front, with unit normals
 * facing outward. The named shapes are centred on the origin and fit a unit cube, while a
 * heightfield starts at the origin and runs along +x and -z. mesh_detail_for turns a size on
 * screen into a level, and procedural_mesh maps that level to segment counts. Sizes a generator
 * cannot use throw std::invalid_argument.
 */
#include "platform/render/mesh_data.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace qx::gfx {

namespace {

// make_disc(2), for example, fails with "make_disc: segments 2 is below 3".
void require_segments(const char* generator, const char* what, int value, int minimum) {
    if (value < minimum) {
        throw std::invalid_argument(std::string(generator) + ": " + what + " " +
                                    std::to_string(value) + " is below " + std::to_string(minimum));
    }
}

// Grows both arrays together, so a position and its normal share the returned index. Where faces
// with different normals meet, each needs its own vertex.
std::uint32_t add_vertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

void add_triangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// Quad a-b-c-d counter-clockwise seen from its front.
void add_quad(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    add_triangle(mesh, a, b, c);
    add_triangle(mesh, a, c, d);
}

// Angle 0 lies on +x and a quarter turn on +z. With radius 1 and y 0 the result doubles as a unit
// outward normal.
glm::vec3 on_circle(float angle, float radius, float y) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// Generators stop at i = segments - 1 and wrap the index instead of adding a vertex at the full
// turn, so the seam shares vertices and cannot crack.
float segment_angle(int i, int segments) {
    return glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(segments);
}

// Flat circle of radius 0.5 at height y facing up (+y) or down. Going round the circle
// with growing angle turns clockwise seen from above, hence the swapped order facing up.
void add_cap(MeshData& mesh, int segments, float y, bool facing_up) {
    const glm::vec3 normal{0.0f, facing_up ? 1.0f : -1.0f, 0.0f};
    const std::uint32_t center = add_vertex(mesh, {0.0f, y, 0.0f}, normal);
    for (int i = 0; i < segments; ++i) add_vertex(mesh, on_circle(segment_angle(i, segments), 0.5f, y), normal);
    for (int i = 0; i < segments; ++i) {
        const std::uint32_t a = center + 1 + static_cast<std::uint32_t>(i);
        // The remainder closes the fan: with 10 segments, i = 9 joins rim vertex 9 to rim vertex
        // 0.
        const std::uint32_t b = center + 1 + static_cast<std::uint32_t>((i + 1) % segments);
        if (facing_up) add_triangle(mesh, center, b, a);
        else add_triangle(mesh, center, a, b);
    }
}

}  // namespace

Bounds MeshData::bounds() const {
    if (positions.empty()) return {};
    // Starting from a real vertex, not zero, keeps the box tight around a mesh that lies away from
    // the origin.
    Bounds b{positions.front(), positions.front()};
    for (const glm::vec3& p : positions) {
        b.min = glm::min(b.min, p);
        b.max = glm::max(b.max, p);
    }
    return b;
}

// Distance from the middle of the bounding box to the farthest vertex, so the sphere encloses the
// mesh but need not be the smallest that does. Squares are compared and one root taken at the end:
// the unit box gives sqrt(0.75), about 0.866, and an empty mesh 0.
float MeshData::bounding_radius() const {
    const glm::vec3 c = bounds().center();
    float r2 = 0.0f;
    for (const glm::vec3& p : positions) {
        const glm::vec3 d = p - c;
        r2 = std::max(r2, glm::dot(d, d));
    }
    return std::sqrt(r2);
}

MeshData make_box() {
    MeshData mesh;
    // Each face: outward normal and two in-plane axes u, v with cross(u, v) = normal,
    // so corners in the order (-u-v, +u-v, +u+v, -u+v) wind counter-clockwise.
    struct Face { glm::vec3 n, u, v; };
    const Face faces[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Face& f : faces) {
        // Faces do not share corners, which makes 24 vertices but keeps the edges hard.
        const glm::vec3 c = f.n * 0.5f;
        const std::uint32_t a = add_vertex(mesh, c - 0.5f * f.u - 0.5f * f.v, f.n);
        add_vertex(mesh, c + 0.5f * f.u - 0.5f * f.v, f.n);
        add_vertex(mesh, c + 0.5f * f.u + 0.5f * f.v, f.n);
        add_vertex(mesh, c - 0.5f * f.u + 0.5f * f.v, f.n);
        add_quad(mesh, a, a + 1, a + 2, a + 3);
    }
    return mesh;
}

MeshData make_plane() {
    MeshData mesh;
    const glm::vec3 up{0, 1, 0};
    // Seen from above, +z points towards the viewer's bottom, so -z first keeps it CCW.
    const std::uint32_t a = add_vertex(mesh, {-0.5f, 0, -0.5f}, up);
    add_vertex(mesh, {-0.5f, 0, 0.5f}, up);
    add_vertex(mesh, {0.5f, 0, 0.5f}, up);
    add_vertex(mesh, {0.5f, 0, -0.5f}, up);
    add_quad(mesh, a, a + 1, a + 2, a + 3);
    return mesh;
}

MeshData make_disc(int segments) {
    require_segments("make_disc", "segments", segments, 3);
    MeshData mesh;
    add_cap(mesh, segments, 0.0f, true);
    return mesh;
}

MeshData make_cylinder(int segments) {
    require_segments("make_cylinder", "segments", segments, 3);
    MeshData mesh;
    const auto n = static_cast<std::uint32_t>(segments);
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.positions.size());
    for (int i = 0; i < segments; ++i) {
        const glm::vec3 normal = on_circle(segment_angle(i, segments), 1.0f, 0.0f);
        // Bottom and top vertices alternate, so segment i owns first + 2i and first + 2i + 1. Both
        // take the horizontal normal; the caps bring their own rim vertices, which keeps the rim
        // sharp.
        add_vertex(mesh, on_circle(segment_angle(i, segments), 0.5f, -0.5f), normal);
        add_vertex(mesh, on_circle(segment_angle(i, segments), 0.5f, 0.5f), normal);
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t b0 = first + 2 * i, t0 = b0 + 1;
        const std::uint32_t b1 = first + 2 * ((i + 1) % n), t1 = b1 + 1;
        add_quad(mesh, b0, t0, t1, b1);
    }
    add_cap(mesh, segments, 0.5f, true);
    add_cap(mesh, segments, -0.5f, false);
    return mesh;
}

MeshData make_cone(int segments) {
    require_segments("make_cone", "segments", segments, 3);
    MeshData mesh;
    const auto n = static_cast<std::uint32_t>(segments);
    // Slope normal for radius 0.5 over height 1: (cos, 0.5, sin), normalised. The apex gets
    // one vertex per segment with the normal of that segment's middle, so it shades smoothly.
    auto slope_normal = [](float angle) { return glm::normalize(on_circle(angle, 1.0f, 0.5f)); };
    const std::uint32_t first = static_cast<std::uint32_t>(mesh.positions.size());
    for (int i = 0; i < segments; ++i) {
        const float angle = segment_angle(i, segments);
        // With 10 segments the rim vertices of the first side sit at 0 and 36 degrees, so its apex
        // copy faces 18.
        const float middle = angle + 0.5f * segment_angle(1, segments);
        add_vertex(mesh, on_circle(angle, 0.5f, -0.5f), slope_normal(angle));
        add_vertex(mesh, {0.0f, 0.5f, 0.0f}, slope_normal(middle));
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t b0 = first + 2 * i, apex = b0 + 1;
        const std::uint32_t b1 = first + 2 * ((i + 1) % n);
        add_triangle(mesh, b0, apex, b1);
    }
    add_cap(mesh, segments, -0.5f, false);
    return mesh;
}

// Two poles plus rings - 1 rows: 24 segments and 16 rings give 2 + 15 * 24 = 362 vertices. With 2
// rings there is a single row at the equator and no quads, just the two fans of pole triangles.
MeshData make_sphere(int segments, int rings) {
    require_segments("make_sphere", "segments", segments, 3);
    require_segments("make_sphere", "rings", rings, 2);
    MeshData mesh;
    const auto n = static_cast<std::uint32_t>(segments);
    const std::uint32_t top = add_vertex(mesh, {0, 0.5f, 0}, {0, 1, 0});
    // Latitude rows 1 .. rings-1 from the top pole down, n vertices each.
    for (int r = 1; r < rings; ++r) {
        const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
        for (int i = 0; i < segments; ++i) {
            const glm::vec3 normal = on_circle(segment_angle(i, segments), std::sin(polar), std::cos(polar));
            add_vertex(mesh, normal * 0.5f, normal);
        }
    }
    const std::uint32_t bottom = add_vertex(mesh, {0, -0.5f, 0}, {0, -1, 0});
    // The 1 skips the top pole, and i wraps round the row: with n = 24, at(2, 24) is 1 + 24 + 0 =
    // 25, the first vertex of row 2.
    auto at = [&](int row, std::uint32_t i) { return 1 + static_cast<std::uint32_t>(row - 1) * n + i % n; };
    for (std::uint32_t i = 0; i < n; ++i) {
        add_triangle(mesh, top, at(1, i + 1), at(1, i));
        for (int r = 1; r + 1 < rings; ++r) add_quad(mesh, at(r, i), at(r, i + 1), at(r + 1, i + 1), at(r + 1, i));
        add_triangle(mesh, bottom, at(rings - 1, i), at(rings - 1, i + 1));
    }
    return mesh;
}

MeshData make_torus(int segments, int tube_segments, float tube_radius) {
    require_segments("make_torus", "segments", segments, 3);
    require_segments("make_torus", "tube_segments", tube_segments, 3);
    // Written as a negated range so that NaN is refused too. At 0.25 the hole, of radius 0.5 - 2 *
    // tube_radius, has just closed; a thicker tube would cross the axis.
    if (!(tube_radius > 0.0f && tube_radius <= 0.25f)) {
        throw std::invalid_argument("make_torus: tube_radius " + std::to_string(tube_radius) +
                                    " is outside (0, 0.25]");
    }
    MeshData mesh;
    // Keeps the outer rim at 0.5 for any tube: a tube_radius of 0.1 puts the centre line at 0.4.
    const float ring_radius = 0.5f - tube_radius;
    const auto n = static_cast<std::uint32_t>(segments);
    const auto m = static_cast<std::uint32_t>(tube_segments);
    for (int i = 0; i < segments; ++i) {
        const glm::vec3 out = on_circle(segment_angle(i, segments), 1.0f, 0.0f);
        for (int j = 0; j < tube_segments; ++j) {
            const float a = segment_angle(j, tube_segments);
            const glm::vec3 normal = out * std::cos(a) + glm::vec3{0, std::sin(a), 0};
            add_vertex(mesh, out * ring_radius + normal * tube_radius, normal);
        }
    }
    auto at = [&](std::uint32_t i, std::uint32_t j) { return (i % n) * m + j % m; };
    for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < m; ++j) add_quad(mesh, at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
    }
    return mesh;
}

std::optional<MeshData> procedural_mesh(std::string_view name, int detail) {
    // Sides per level: enough that an outline never looks cornered at the size it is drawn.
    struct Sides {
        int around[mesh_details];
        int across[mesh_details];
    };
    static constexpr Sides disc{{32, 16, 10}, {}}, round{{24, 16, 10}, {}}, sphere{{24, 16, 10}, {16, 10, 6}},
                           torus{{32, 20, 12}, {12, 8, 6}};
    // Level 0 is the finest, and a detail out of range takes the nearest level. Detail 1 gives a
    // sphere 16 segments and 10 rings; box and plane ignore it.
    const int d = std::clamp(detail, 0, mesh_details - 1);
    if (name == "box") return make_box();
    if (name == "plane") return make_plane();
    if (name == "disc") return make_disc(disc.around[d]);
    if (name == "cylinder") return make_cylinder(round.around[d]);
    if (name == "cone") return make_cone(round.around[d]);
    if (name == "sphere") return make_sphere(sphere.around[d], sphere.across[d]);
    if (name == "torus") return make_torus(torus.around[d], torus.across[d]);
    return std::nullopt;
}

// Limits belong to the finer level: 96 pixels gives 0, 95 gives 1 and 31 gives 2. NaN fails both
// tests and gets 2.
int mesh_detail_for(float pixels_across) {
    if (pixels_across >= 96) return 0;
    if (pixels_across >= 32) return 1;
    return 2;
}

MeshData make_heightfield(int columns, int rows, float cell, const std::vector<float>& heights) {
    if (columns < 2 || rows < 2)
        throw std::invalid_argument("make_heightfield: needs at least 2 columns and 2 rows, got " +
                                    std::to_string(columns) + " x " + std::to_string(rows));
    if (!(cell > 0)) throw std::invalid_argument("make_heightfield: cell " + std::to_string(cell) + " is not above 0");
    // A neighbour beyond the edge reads the border height itself, and a list shorter than the grid
    // reads as 0 from where it ends.
    auto at = [&](int c, int r) {
        c = std::clamp(c, 0, columns - 1);
        r = std::clamp(r, 0, rows - 1);
        const std::size_t i = std::size_t(r) * std::size_t(columns) + std::size_t(c);
        return i < heights.size() ? heights[i] : 0.0f;
    };
    MeshData mesh;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // The slope from the neighbours either side, one-sided at the edges.
            const float dx = (at(c + 1, r) - at(c - 1, r)) / (cell * float(std::min(c + 1, columns - 1) - std::max(c - 1, 0)));
            // The divisor counts the cells spanned: with 3 rows, r = 1 gives 2 - 0 = 2 and r = 0
            // gives 1 - 0 = 1. Requiring 2 rows keeps it above zero. This slope is along growing
            // r, which is -z, so the normal takes +dz but -dx.
            const float dz = (at(c, r + 1) - at(c, r - 1)) / (cell * float(std::min(r + 1, rows - 1) - std::max(r - 1, 0)));
            // z mirrored, as every mesh here is for the renderer.
            add_vertex(mesh, {float(c) * cell, at(c, r), -float(r) * cell}, glm::normalize(glm::vec3(-dx, 1, dz)));
        }
    }
    const auto n = std::uint32_t(columns);
    for (std::uint32_t r = 0; r + 1 < std::uint32_t(rows); ++r) {
        for (std::uint32_t c = 0; c + 1 < n; ++c) {
            const std::uint32_t a = r * n + c;  // (c, r); the diagonal runs from (c + 1, r) to (c, r + 1)
            // With 3 columns the first cell gives 0, 1, 3 and 1, 4, 3. Both face up because rows
            // advance towards -z; without the mirroring this order would face down.
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, a + n, a + 1, a + n + 1, a + n});
        }
    }
    return mesh;
}

}  // namespace qx::gfx
