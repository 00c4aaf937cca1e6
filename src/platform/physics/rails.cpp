#include "platform/physics/rails.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/math.hpp"

namespace qx::phys {

namespace {

constexpr float cell_size = 4.0f;
// Rails closer than this to the nearest one count as tied and are chosen by heading.
constexpr float tie_distance = 0.1f;
constexpr float same_point = 1e-4f;
// Distances of two points on one rail closer than this count as equal.
constexpr float eps = 1e-6f;

// The grid is of columns over the ground plane: rails run across it, seldom above each other.
// (Multiplying by a quarter divides by 4 exactly.)
glm::ivec2 cell_of(glm::vec3 p) {
    constexpr float per_metre = 1.0f / cell_size;
    return {int(std::floor(p.x * per_metre)), int(std::floor(p.z * per_metre))};
}

[[noreturn]] void rails_fail(const std::string& message) { throw std::invalid_argument("rails: " + message); }

// Heading about world up, then pitch about the body's right axis; roll would come last.
// Built from the axes it leaves the body with: right level, up square to both.
glm::quat heading_and_pitch(glm::vec3 forward) {
    glm::vec3 right(forward.z, 0.0f, -forward.x);  // world up x forward
    float length = glm::length(right);
    right = length > 1e-6f ? right / length : glm::vec3(1, 0, 0);  // straight up or down
    return glm::quat_cast(glm::mat3(right, glm::cross(forward, right), forward));
}

}  // namespace

RailId RailNetwork::add(std::vector<glm::vec3> points, const glm::mat4& transform, bool active) {
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!finite(points[i])) rails_fail("point " + std::to_string(i) + " is not a finite number");
    // Repeated points make zero-length segments with no tangent.
    points.erase(std::unique(points.begin(), points.end(),
                             [](glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < same_point; }),
                 points.end());
    if (points.size() < 2)
        rails_fail("a rail needs at least 2 distinct points, got " + std::to_string(points.size()));
    Rail rail;
    rail.closed = points.size() > 2 && glm::distance(points.front(), points.back()) < same_point;
    rail.local = std::move(points);
    rail.active = active;
    check_placement(rail, transform);
    RailId id = rails_.insert(std::move(rail));
    Rail& stored = *rails_.find(id);
    try {
        place(id.index, stored, transform);
    } catch (...) {
        rails_.erase(id);
        throw;
    }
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
    if (!rail) rails_fail(std::string(what) + ": rail " + std::to_string(id.index) + "." +
                    std::to_string(id.generation) + " does not exist");
    return *rail;
}

const RailNetwork::Rail& RailNetwork::get(RailId id, const char* what) const {
    return const_cast<RailNetwork*>(this)->get(id, what);
}

void RailNetwork::set_active(RailId id, bool active) { get(id, "set_active").active = active; }

bool RailNetwork::active(RailId id) const { return get(id, "active").active; }

std::span<const glm::vec3> RailNetwork::local_points(RailId id) const { return get(id, "local_points").local; }

void RailNetwork::set_transform(RailId id, const glm::mat4& transform) {
    Rail& rail = get(id, "set_transform");
    if (transform == rail.transform) return;
    check_placement(rail, transform);

    unindex(id.index, rail);
    place(id.index, rail, transform);
}

void RailNetwork::check_placement(const Rail& rail, const glm::mat4& transform) {
    double length = 0;
    glm::vec3 previous{0.0f};
    for (std::size_t i = 0; i < rail.local.size(); ++i) {
        glm::vec3 w = glm::vec3(transform * glm::vec4(rail.local[i], 1.0f));
        if (!finite(w)) rails_fail("the transform places a point at a non-finite position");
        if (glm::any(glm::greaterThan(glm::abs(w), glm::vec3(rail_world_limit))))
            rails_fail("point " + std::to_string(i) + " lies more than " + std::to_string(int(rail_world_limit)) +
                 " m from the origin");
        if (i > 0) length += glm::distance(previous, w);
        previous = w;
    }
    if (length > rail_world_limit)
        rails_fail("a rail is at most " + std::to_string(int(rail_world_limit)) + " m long, this one " +
             std::to_string(std::llround(length)) + " m");
}

void RailNetwork::place(std::uint32_t index, Rail& rail, const glm::mat4& transform) {
    rail.segments.clear();
    glm::vec3 previous{0.0f};
    for (std::size_t i = 0; i < rail.local.size(); ++i) {
        glm::vec3 w = glm::vec3(transform * glm::vec4(rail.local[i], 1.0f));
        if (!finite(w)) rails_fail("the transform places a point at a non-finite position");
        if (i > 0) {
            glm::vec3 ab = w - previous;
            glm::vec3 tangent = glm::normalize(ab);
            rail.segments.push_back(
                {previous, ab, glm::dot(ab, ab), tangent, {heading_and_pitch(tangent), heading_and_pitch(-tangent)}});
        }
        previous = w;
    }
    rail.transform = transform;
    this->index(index, rail);
}

void RailNetwork::index(std::uint32_t index, Rail& rail) {

    // Long segments are cut into pieces no longer than a cell so each piece touches at
    // most two cells per axis; every cell a piece touches lists the segment once.
    std::vector<CellEntry>& entries = entries_;
    entries.clear();
    glm::ivec2 lo(std::numeric_limits<int>::max()), hi(std::numeric_limits<int>::min());
    for (std::uint32_t s = 0; s < rail.segments.size(); ++s) {
        glm::vec3 a = rail.segments[s].a, b = a + rail.segments[s].ab;
        int pieces = std::max(1, int(std::ceil(glm::distance(a, b) / cell_size)));
        for (int k = 0; k < pieces; ++k) {
            glm::vec3 p0 = glm::mix(a, b, float(k) / pieces), p1 = glm::mix(a, b, float(k + 1) / pieces);
            glm::ivec2 c0 = cell_of(glm::min(p0, p1)), c1 = cell_of(glm::max(p0, p1));
            lo = glm::min(lo, c0);
            hi = glm::max(hi, c1);
            for (int x = c0.x; x <= c1.x; ++x)
                for (int z = c0.y; z <= c1.y; ++z) entries.push_back({x, z, s});
        }
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    segment_count_ += rail.segments.size();
    if (!no_grid_ && !grid_.covers(lo, hi)) cover(lo, hi);
    if (no_grid_) return;
    for (const CellEntry& e : entries) {
        std::uint32_t cell = grid_.index(e.x, e.z);
        grid_.cells[cell].push_back({index, e.segment});
        if (rail.cells.empty() || rail.cells.back() != cell) rail.cells.push_back(cell);
    }
}

void RailNetwork::unindex(std::uint32_t index, Rail& rail) {
    for (std::uint32_t cell : rail.cells)
        std::erase_if(grid_.cells[cell], [&](const SegmentRef& ref) { return ref.rail == index; });
    rail.cells.clear();
    segment_count_ -= rail.segments.size();
}

void RailNetwork::cover(glm::ivec2 lo, glm::ivec2 hi) {
    constexpr int margin = 8;  // room for rails that move a little, such as a lifting bridge's
    constexpr std::int64_t most_cells = std::int64_t(1) << 20;
    if (!grid_.cells.empty()) {
        lo = glm::min(lo, grid_.origin);
        hi = glm::max(hi, grid_.origin + grid_.size - 1);
    }
    Grid grown;
    grown.origin = lo - margin;
    grown.size = hi - lo + 1 + 2 * margin;
    if (std::int64_t(grown.size.x) * grown.size.y > most_cells) {
        rails_.for_each([&](RailId, Rail& rail) { rail.cells.clear(); });
        grid_ = Grid{};
        no_grid_ = true;
        return;
    }
    grown.cells.resize(std::size_t(grown.size.x) * std::size_t(grown.size.y));
    // The lists move over whole, so each cell keeps its order.
    auto moved = [&](std::uint32_t cell) {
        int x = grid_.origin.x + int(cell) % grid_.size.x, z = grid_.origin.y + int(cell) / grid_.size.x;
        return grown.index(x, z);
    };
    for (std::uint32_t cell = 0; cell < grid_.cells.size(); ++cell)
        if (!grid_.cells[cell].empty()) grown.cells[moved(cell)] = std::move(grid_.cells[cell]);
    rails_.for_each([&](RailId, Rail& rail) {
        for (std::uint32_t& cell : rail.cells) cell = moved(cell);
    });
    grid_ = std::move(grown);
}

[[gnu::always_inline]] inline void RailNetwork::consider(const SegmentRef& ref, const Rail& rail, glm::vec3 position,
                                                         glm::vec3 forward, float out_of_reach,
                                                         std::vector<Candidate>& best) const {
    const Segment& seg = rail.segments[ref.segment];
    float param = glm::dot(position - seg.a, seg.ab) / seg.ab_squared;
    glm::vec3 point = seg.a + seg.ab * std::clamp(param, 0.0f, 1.0f);
    glm::vec3 away = position - point;
    float squared = glm::dot(away, away);
    // Further than the capture by more than the tie below: it could neither win its rail
    // over a point in reach nor be in reach itself.
    if (squared > out_of_reach) return;
    Candidate c{ref.rail, ref.segment, param, std::sqrt(squared), std::abs(glm::dot(seg.tangent, forward)), point,
                seg.tangent};
    auto same = std::find_if(best.begin(), best.end(), [&](const Candidate& b) { return b.rail == ref.rail; });
    if (same == best.end()) {
        best.push_back(c);
        return;
    }
    // Within one rail the nearest segment wins; at a shared vertex, the one along forward.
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
    const float out_of_reach = (capture_distance + 1e-3f) * (capture_distance + 1e-3f);  // squared
    glm::ivec2 lo = cell_of(position - capture_distance), hi = cell_of(position + capture_distance);
    glm::i64vec2 span = glm::i64vec2(hi - lo) + std::int64_t(1);
    if (no_grid_ || std::uint64_t(span.x * span.y) > segment_count_) {
        // A capture wider than the network: looking at every segment is cheaper.
        rails_.for_each([&](RailId id, const Rail& rail) {
            if (!rail.active) return;
            for (std::uint32_t s = 0; s < rail.segments.size(); ++s)
                consider({id.index, s}, rail, position, forward, out_of_reach, best);
        });
    } else {
        // Cells outside the grid hold nothing.
        lo = glm::max(lo, grid_.origin);
        hi = glm::min(hi, grid_.origin + grid_.size - 1);
        for (int x = lo.x; x <= hi.x; ++x)
            for (int z = lo.y; z <= hi.y; ++z) {
                for (const SegmentRef& ref : grid_.cells[grid_.index(x, z)]) {
                    const Rail& rail = *rails_.at_index(ref.rail);
                    if (rail.active) consider(ref, rail, position, forward, out_of_reach, best);
                }
            }
    }

    std::erase_if(best, [&](const Candidate& c) {
        const Rail& rail = *rails_.at_index(c.rail);
        std::uint32_t last = std::uint32_t(rail.segments.size() - 1);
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
    bool backwards = glm::dot(chosen->tangent, forward) < 0.0f;
    const Segment& seg = rails_.at_index(chosen->rail)->segments[chosen->segment];
    return RailPoint{rails_.id_at(chosen->rail), chosen->point, backwards ? -chosen->tangent : chosen->tangent,
                     chosen->distance, seg.heading[backwards ? 1 : 0]};
}

namespace {

// rotation is heading_and_pitch(its forward) and then a roll about z; the roll's angle is where
// the body's right axis lies against the level right and up that heading and pitch leave.
// Read off so, without building that quaternion. The result keeps rotation's sign.
glm::quat aligned(const glm::quat& rotation, const glm::quat& heading) {
    const glm::vec3 forward = glm::normalize(rotation * glm::vec3(0, 0, 1));
    glm::vec3 level_right(forward.z, 0.0f, -forward.x);
    const float length = glm::length(level_right);
    level_right = length > 1e-6f ? level_right / length : glm::vec3(1, 0, 0);
    const glm::vec3 right = rotation * glm::vec3(1, 0, 0);
    const float c = glm::dot(right, level_right), s = glm::dot(right, glm::cross(forward, level_right));
    const float n = std::sqrt(c * c + s * s);
    // half the angle: (cos, sin) plus (1, 0) points halfway
    const glm::quat roll = n + c > 1e-6f * n ? glm::normalize(glm::quat(n + c, 0.0f, 0.0f, s)) : glm::quat(0, 0, 0, 1);
    glm::quat out = glm::normalize(heading * roll);
    return glm::dot(out, rotation) < 0.0f ? -out : out;
}

}  // namespace

glm::quat align_to_tangent(const glm::quat& rotation, glm::vec3 tangent) {
    return aligned(rotation, heading_and_pitch(tangent));
}

glm::quat align_to_tangent(const glm::quat& rotation, const RailPoint& on) { return aligned(rotation, on.heading); }

}  // namespace qx::phys
