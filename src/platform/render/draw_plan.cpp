/*
 * Builds the plan in one filtering pass, up to two sorts and a final walk. Each item is rejected,
 * culled against the frustum, or turned into an Entry that carries its index and sort keys. With
 * batching on, the first sort puts opaque entries of one shader and mesh side by side, and the
 * group step relies on that when it moves whole runs by distance. The walk then writes the order
 * and merges equal neighbours into batches.
 */
#include "platform/render/draw_plan.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

#include <glm/geometric.hpp>

namespace qx::gfx {

namespace {

struct Entry {
    std::uint32_t index;
    int queue;
    Shader shader;
    MeshId mesh;
    float depth;  // distance in front of the camera along its view direction
};

struct Group {
    int queue;
    float nearest;
    std::size_t begin, end;
};

bool blended_queue(int queue) { return queue > queue_opaque_last; }

// Each clip test such as -w <= x becomes a plane, here row(3) + row(0), whose inside is the
// positive half. glm stores columns, so a row takes one element from each of the four.
std::array<glm::vec4, 6> frustum_planes(const glm::mat4& m) {
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    std::array<glm::vec4, 6> planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                                       row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    // Unit normals make the plane test yield world-space distances, which can be compared with a
    // radius.
    for (glm::vec4& p : planes) p /= glm::length(glm::vec3(p));
    return planes;
}

bool same_batch(const Entry& a, const Entry& b) {
    return a.queue == b.queue && a.shader == b.shader && a.mesh == b.mesh;
}

}  // namespace

void build_draw_plan(std::span<const DrawItem> items, std::span<const MeshBounds> meshes,
                     const glm::mat4& view, const glm::mat4& projection, bool batching, DrawPlan& plan) {
    plan.order.clear();
    plan.batches.clear();
    plan.rejected.clear();
    plan.culled = 0;

    std::vector<Entry> entries;
    entries.reserve(items.size());

    const auto planes = frustum_planes(projection * view);
    for (std::uint32_t i = 0; i < items.size(); ++i) {
        const DrawItem& item = items[i];
        if (item.mesh >= meshes.size()) { plan.rejected.push_back(i); continue; }
        const MeshBounds& b = meshes[item.mesh];
        const glm::vec3 center = glm::vec3(item.model * glm::vec4(b.center, 1.0f));
        // The longest axis keeps the sphere around an unevenly scaled mesh: scales 1, 3 and 2 turn
        // radius 0.5 into 1.5.
        const float scale = std::max({glm::length(glm::vec3(item.model[0])), glm::length(glm::vec3(item.model[1])),
                                      glm::length(glm::vec3(item.model[2]))});
        const float radius = b.radius * scale;
        // View space looks along -z, so the sign is flipped to make depth grow away from the
        // camera.
        const float depth = -(view * glm::vec4(center, 1.0f)).z;
        // A NaN depth would break the ordering std::sort requires. One bad coordinate is enough to
        // make the sum non-finite.
        if (!std::isfinite(radius) || !std::isfinite(depth) || !std::isfinite(center.x + center.y + center.z)) {
            plan.rejected.push_back(i);
            continue;
        }
        bool outside = false;
        // Only a sphere wholly behind one plane is culled; one that touches a plane is kept.
        for (const glm::vec4& p : planes) outside = outside || glm::dot(glm::vec3(p), center) + p.w < -radius;
        if (outside) { ++plan.culled; continue; }
        entries.push_back({i, item.resolved_queue(), item.shader, item.mesh, depth});
    }

    // Ties fall back to the item index, so equal frames always give the same order.
    std::sort(entries.begin(), entries.end(), [batching](const Entry& a, const Entry& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        // Depth is swapped between the two sides and the index is not: farthest first, then lowest
        // index.
        if (blended_queue(a.queue)) return std::tie(b.depth, a.index) < std::tie(a.depth, b.index);
        if (batching && (a.shader != b.shader || a.mesh != b.mesh)) {
            return std::tie(a.shader, a.mesh) < std::tie(b.shader, b.mesh);
        }
        return std::tie(a.depth, a.index) < std::tie(b.depth, b.index);
    });

    // Opaque groups of one shader and mesh go nearest group first.
    if (batching) {
        std::vector<Group> groups;
        for (std::size_t i = 0; i < entries.size();) {
            std::size_t end = i + 1;
            if (!blended_queue(entries[i].queue)) {
                while (end < entries.size() && same_batch(entries[i], entries[end])) ++end;
            }
            // The first sort put each opaque run in rising depth, so its first entry is the
            // nearest.
            groups.push_back({entries[i].queue, blended_queue(entries[i].queue) ? 0.0f : entries[i].depth, i, end});
            i = end;
        }
        // Blended groups of one queue compare as equal, so stability is what keeps them back to
        // front. Opaque runs in one queue with nearest depths 9 and 2 change places.
        std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
            if (a.queue != b.queue) return a.queue < b.queue;
            return !blended_queue(a.queue) && a.nearest < b.nearest;
        });
        std::vector<Entry> sorted;
        sorted.reserve(entries.size());
        for (const Group& g : groups) sorted.insert(sorted.end(), entries.begin() + g.begin, entries.begin() + g.end);
        entries.swap(sorted);
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        plan.order.push_back(e.index);
        // A non-empty batch list means i is at least 1, so i - 1 is valid.
        if (batching && !plan.batches.empty() && same_batch(entries[i - 1], e)) {
            ++plan.batches.back().count;
        } else {
            plan.batches.push_back({e.mesh, e.shader, e.queue, static_cast<std::uint32_t>(i), 1});
        }
    }
}

}  // namespace qx::gfx
