#include "platform/physics/rails.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace qx::phys {

namespace {

constexpr float cell_size = 4.0f;
// Rails closer than this to the nearest one count as tied and are chosen by heading.
constexpr float tie_distance = 0.1f;
constexpr float same_point = 1e-4f;

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The grid is of columns over the ground plane: rails run across it, seldom above each other.
glm::ivec2 cell_of(glm::vec3 p) { return glm::ivec2(glm::floor(glm::vec2(p.x, p.z) / cell_size)); }

std::uint64_t cell_key(int x, int z) { return std::uint64_t(std::uint32_t(x)) << 32 | std::uint32_t(z); }

[[noreturn]] void fail(const std::string& message) { throw std::invalid_argument("rails: " + message); }

}  // namespace

RailId RailNetwork::add(std::vector<glm::vec3> points, const glm::mat4& transform, bool active) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!finite(points[i])) fail("point " + std::to_string(i) + " is not a finite number");
    // Repeated points make zero-length segments with no tangent.
    points.erase(std::unique(points.begin(), points.end(),
                             [](glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < same_point; }),
                 points.end());
    if (points.size() < 2)
        fail("a rail needs at least 2 distinct points, got " + std::to_string(points.size()));
    Rail rail;
    rail.closed = points.size() > 2 && glm::distance(points.front(), points.back()) < same_point;
    rail.local = std::move(points);
    rail.active = active;
    std::vector<glm::vec3> world = world_points(rail, transform);
    RailId id = rails_.insert(std::move(rail));
    place(id.index, *rails_.find(id), std::move(world));
    return id;
}

void RailNetwork::remove(RailId id) {
    Rail* rail = rails_.find(id);
    if (!rail) return;
    unindex(id.index, *rail);
    rails_.erase(id);
}

RailNetwork::Rail& RailNetwork::get(RailId id, const char* what) {
    Rail* rail = rails_.find(id);
    if (!rail) fail(std::string(what) + ": rail " + std::to_string(id.index) + "." +
                    std::to_string(id.generation) + " does not exist");
    return *rail;
}

const RailNetwork::Rail& RailNetwork::get(RailId id, const char* what) const {
    return const_cast<RailNetwork*>(this)->get(id, what);
}

void RailNetwork::set_active(RailId id, bool active) { get(id, "set_active").active = active; }

bool RailNetwork::active(RailId id) const { return get(id, "active").active; }

void RailNetwork::set_transform(RailId id, const glm::mat4& transform) {
    Rail& rail = get(id, "set_transform");
    std::vector<glm::vec3> world = world_points(rail, transform);
    unindex(id.index, rail);
    place(id.index, rail, std::move(world));
}

std::vector<glm::vec3> RailNetwork::world_points(const Rail& rail, const glm::mat4& transform) {
    std::vector<glm::vec3> world;
    world.reserve(rail.local.size());
    double length = 0;
    for (glm::vec3 p : rail.local) {
        glm::vec3 w = glm::vec3(transform * glm::vec4(p, 1.0f));
        if (!finite(w)) fail("the transform places a point at a non-finite position");
        if (glm::any(glm::greaterThan(glm::abs(w), glm::vec3(rail_world_limit))))
            fail("point " + std::to_string(world.size()) + " lies more than " + std::to_string(int(rail_world_limit)) +
                 " m from the origin");
        if (!world.empty()) length += glm::distance(world.back(), w);
        world.push_back(w);
    }
    if (length > rail_world_limit)
        fail("a rail is at most " + std::to_string(int(rail_world_limit)) + " m long, this one " +
             std::to_string(std::llround(length)) + " m");
    return world;
}

void RailNetwork::place(std::uint32_t index, Rail& rail, std::vector<glm::vec3> world) {
    rail.world = std::move(world);
    // Long segments are cut into pieces no longer than a cell so each piece touches at
    // most two cells per axis; every cell a piece touches lists the segment once.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> entries;
    for (std::uint32_t s = 0; s + 1 < rail.world.size(); ++s) {
        glm::vec3 a = rail.world[s], b = rail.world[s + 1];
        int pieces = std::max(1, int(std::ceil(glm::distance(a, b) / cell_size)));
        for (int k = 0; k < pieces; ++k) {
            glm::vec3 p0 = glm::mix(a, b, float(k) / pieces), p1 = glm::mix(a, b, float(k + 1) / pieces);
            glm::ivec2 lo = cell_of(glm::min(p0, p1)), hi = cell_of(glm::max(p0, p1));
            for (int x = lo.x; x <= hi.x; ++x)
                for (int z = lo.y; z <= hi.y; ++z) entries.emplace_back(cell_key(x, z), s);
        }
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    for (auto [key, segment] : entries) {
        grid_[key].push_back({index, segment});
        if (rail.cells.empty() || rail.cells.back() != key) rail.cells.push_back(key);
    }
    segment_count_ += rail.world.size() - 1;
}

void RailNetwork::unindex(std::uint32_t index, Rail& rail) {
    for (std::uint64_t key : rail.cells) {
        auto it = grid_.find(key);
        std::erase_if(it->second, [&](const SegmentRef& ref) { return ref.rail == index; });
        if (it->second.empty()) grid_.erase(it);
    }
    rail.cells.clear();
    segment_count_ -= rail.world.size() - 1;
}

void RailNetwork::consider(const SegmentRef& ref, const Rail& rail, glm::vec3 position,
                           glm::vec3 forward, std::vector<Candidate>& best) const {
    glm::vec3 a = rail.world[ref.segment], ab = rail.world[ref.segment + 1] - a;
    float param = glm::dot(position - a, ab) / glm::dot(ab, ab);
    glm::vec3 point = a + ab * std::clamp(param, 0.0f, 1.0f);
    glm::vec3 tangent = glm::normalize(ab);
    Candidate c{ref.rail, ref.segment, param, glm::distance(position, point),
                std::abs(glm::dot(tangent, forward)), point, tangent};
    auto same = std::find_if(best.begin(), best.end(), [&](const Candidate& b) { return b.rail == ref.rail; });
    if (same == best.end()) {
        best.push_back(c);
        return;
    }
    // Within one rail the nearest segment wins; at a shared vertex, the one along forward.
    constexpr float eps = 1e-6f;
    bool nearer = c.distance < same->distance - eps;
    bool tied = c.distance <= same->distance + eps;
    if (nearer || (tied && (c.alignment > same->alignment ||
                            (c.alignment == same->alignment && c.segment < same->segment))))
        *same = c;
}

std::optional<RailPoint> RailNetwork::nearest(glm::vec3 position, glm::vec3 forward,
                                              float capture_distance) const {
    if (!(capture_distance > 0.0f) || segment_count_ == 0 || !finite(position)) return std::nullopt;
    // Every rail lies within the limit, so no capture needs to reach further than across it; a
    // body far outside has no rail near.
    capture_distance = std::min(capture_distance, 4 * rail_world_limit);
    if (glm::any(glm::greaterThan(glm::abs(position), glm::vec3(rail_world_limit + capture_distance))))
        return std::nullopt;
    float forward_length = glm::length(forward);
    forward = forward_length > 0.0f ? forward / forward_length : glm::vec3(0.0f, 0.0f, 1.0f);

    std::vector<Candidate>& best = scratch_;
    best.clear();
    glm::ivec2 lo = cell_of(position - capture_distance), hi = cell_of(position + capture_distance);
    glm::i64vec2 span = glm::i64vec2(hi - lo) + std::int64_t(1);
    if (std::uint64_t(span.x * span.y) > segment_count_) {
        // A capture wider than the network: looking at every segment is cheaper.
        rails_.for_each([&](RailId id, const Rail& rail) {
            if (!rail.active) return;
            for (std::uint32_t s = 0; s + 1 < rail.world.size(); ++s)
                consider({id.index, s}, rail, position, forward, best);
        });
    } else {
        for (int x = lo.x; x <= hi.x; ++x)
            for (int z = lo.y; z <= hi.y; ++z) {
                auto it = grid_.find(cell_key(x, z));
                if (it == grid_.end()) continue;
                for (const SegmentRef& ref : it->second) {
                    const Rail& rail = *rails_.at_index(ref.rail);
                    if (rail.active) consider(ref, rail, position, forward, best);
                }
            }
    }

    std::erase_if(best, [&](const Candidate& c) {
        const Rail& rail = *rails_.at_index(c.rail);
        std::uint32_t last = std::uint32_t(rail.world.size() - 2);
        bool past_end = !rail.closed && ((c.segment == 0 && c.param < 0.0f) || (c.segment == last && c.param > 1.0f));
        return past_end || c.distance > capture_distance;
    });
    if (best.empty()) return std::nullopt;

    float nearest_distance = std::numeric_limits<float>::max();
    for (const Candidate& c : best) nearest_distance = std::min(nearest_distance, c.distance);
    const Candidate* chosen = nullptr;
    for (const Candidate& c : best) {
        if (c.distance > nearest_distance + tie_distance) continue;
        if (!chosen || c.alignment > chosen->alignment ||
            (c.alignment == chosen->alignment &&
             (c.distance < chosen->distance || (c.distance == chosen->distance && c.rail < chosen->rail))))
            chosen = &c;
    }
    glm::vec3 tangent = glm::dot(chosen->tangent, forward) < 0.0f ? -chosen->tangent : chosen->tangent;
    return RailPoint{rails_.id_at(chosen->rail), chosen->point, tangent, chosen->distance};
}

namespace {

// Heading about world up, then pitch about the body's right axis; roll would come last.
// Built from the axes it leaves the body with: right level, up square to both.
glm::quat heading_and_pitch(glm::vec3 forward) {
    glm::vec3 right(forward.z, 0.0f, -forward.x);  // world up x forward
    float length = glm::length(right);
    right = length > 1e-6f ? right / length : glm::vec3(1, 0, 0);  // straight up or down
    return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

}  // namespace

glm::quat align_to_tangent(const glm::quat& rotation, glm::vec3 tangent) {
    glm::vec3 forward = glm::normalize(rotation * glm::vec3(0, 0, 1));
    glm::quat roll = glm::inverse(heading_and_pitch(forward)) * rotation;
    return glm::normalize(heading_and_pitch(tangent) * roll);
}

}  // namespace qx::phys
