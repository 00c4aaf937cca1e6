#include "platform/physics/rails.hpp"

#include <algorithm>
#include <array>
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
// Rail ends this near, and within 30 degrees of one line, are joined.
constexpr float joint_gap = 0.1f;
constexpr float joint_alignment = 0.866f;
// Distances of two points on one rail closer than this count as equal.
constexpr float eps = 1e-6f;

// The grid is of columns over the ground plane: rails run across it, seldom above each other.
// (Multiplying by a quarter divides by 4 exactly.)
glm::ivec2 cell_of(glm::vec3 p) {
    constexpr float per_metre = 1.0f / cell_size;
    return {int(std::floor(p.x * per_metre)), int(std::floor(p.z * per_metre))};
}

// Segments come no nearer than their bounding boxes do.
float box_gap(glm::vec3 a, glm::vec3 ab, glm::vec3 c, glm::vec3 cd) {
    glm::vec3 b = a + ab, d = c + cd;
    glm::vec3 gap = glm::max(glm::min(c, d) - glm::max(a, b), glm::min(a, b) - glm::max(c, d));
    return glm::length(glm::max(gap, glm::vec3(0.0f)));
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

// The listings must go before the slot is freed: a later rail reusing the slot would otherwise
// inherit them.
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

// Only the flag changes. The segments stay in the grid and nearest skips inactive rails, so
// throwing a switch needs no indexing.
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
                {previous, ab, glm::dot(ab, ab), tangent, {heading_and_pitch(tangent), heading_and_pitch(-tangent)},
                 cell_size, glm::vec3(0.0f)});
        }
        previous = w;
    }
    // The plane halving each bend; a sharp bend (over 120 degrees) gets none, as the segment
    // beyond it could reach back across the plane by a rounding.
    const std::size_t count = rail.segments.size();
    for (std::size_t k = rail.closed ? 0 : 1; k < count; ++k) {
        glm::vec3 sum = rail.segments[k == 0 ? count - 1 : k - 1].tangent + rail.segments[k].tangent;
        float length = glm::length(sum);
        rail.segments[k].bisector = length >= 1.0f ? sum / length : glm::vec3(0.0f);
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
        const Segment& seg = rail.segments[e.segment];
        grid_.cells[cell].push_back({seg.a, seg.ab, seg.ab_squared, index, e.segment});
        if (rail.cells.empty() || rail.cells.back() != cell) rail.cells.push_back(cell);
    }
    clear_around(index, rail);
}

void RailNetwork::clear_around(std::uint32_t index, Rail& rail) {
    // Anything nearer to a segment than cell_size lies in the cells around one of its own.
    const std::uint32_t count = std::uint32_t(rail.segments.size());
    auto neighbours = [&](std::uint32_t s, std::uint32_t k) {
        std::uint32_t apart = s > k ? s - k : k - s;
        return apart <= 1 || (rail.closed && apart == count - 1);
    };
    for (const CellEntry& e : entries_) {
        Segment& seg = rail.segments[e.segment];
        for (int x = e.x - 1; x <= e.x + 1; ++x)
            for (int z = e.z - 1; z <= e.z + 1; ++z) {
                if (!grid_.covers({x, z}, {x, z})) continue;
                for (const CellSegment& other : grid_.cells[grid_.index(x, z)]) {
                    if (other.rail == index && neighbours(e.segment, other.segment)) continue;
                    float gap = box_gap(seg.a, seg.ab, other.a, other.ab);
                    seg.clearance = std::min(seg.clearance, gap);
                    Segment& near = other.rail == index ? rail.segments[other.segment]
                                                        : rails_.at_index(other.rail)->segments[other.segment];
                    near.clearance = std::min(near.clearance, gap);
                }
            }
    }
}

void RailNetwork::unindex(std::uint32_t index, Rail& rail) {
    for (std::uint32_t cell : rail.cells)
        std::erase_if(grid_.cells[cell], [&](const CellSegment& seg) { return seg.rail == index; });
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

namespace {

// The squared distance from position to the segment from a along ab, with the nearest point
// and where it lies along ab (unclamped).
[[gnu::always_inline]] inline float measure(glm::vec3 a, glm::vec3 ab, float ab_squared, glm::vec3 position,
                                            float& param, glm::vec3& point) {
    param = glm::dot(position - a, ab) / ab_squared;
    point = a + ab * std::clamp(param, 0.0f, 1.0f);
    glm::vec3 away = position - point;
    return glm::dot(away, away);
}

}  // namespace

// Field by field: a whole candidate built aside and copied in stalls on its own stores.
[[gnu::always_inline]] inline void RailNetwork::fill(Candidate& c, std::uint32_t rail, std::uint32_t segment,
                                                     float param, float distance, float alignment, glm::vec3 point,
                                                     glm::vec3 tangent) {
    c.rail = rail;
    c.segment = segment;
    c.param = param;
    c.distance = distance;
    c.alignment = alignment;
    c.point = point;
    c.tangent = tangent;
}

bool RailNetwork::replaces(float distance, float alignment, std::uint32_t segment, const Candidate& same) {
    // Within one rail the nearest segment wins; at a shared vertex, the one along forward.
    bool nearer = distance < same.distance - eps;
    bool tied = distance <= same.distance + eps;
    return nearer || (tied && (alignment > same.alignment || (alignment == same.alignment && segment < same.segment)));
}

bool RailNetwork::past_end(const Rail& rail, const Candidate& c) {
    std::uint32_t last = std::uint32_t(rail.segments.size() - 1);
    return !rail.closed && ((c.segment == 0 && c.param < 0.0f) || (c.segment == last && c.param > 1.0f));
}

[[gnu::always_inline]] inline void RailNetwork::consider(const CellSegment& seg, glm::vec3 position,
                                                         glm::vec3 forward, float out_of_reach,
                                                         std::vector<Candidate>& best) const {
    float param;
    glm::vec3 point;
    float squared = measure(seg.a, seg.ab, seg.ab_squared, position, param, point);
    // Further than the capture by more than the tie below: it could neither win its rail
    // over a point in reach nor be in reach itself.
    if (squared > out_of_reach) return;
    // Only segments in reach look at their rail.
    const Rail& rail = *rails_.at_index(seg.rail);
    if (!rail.active) return;
    const glm::vec3 tangent = rail.segments[seg.segment].tangent;
    const float distance = std::sqrt(squared), alignment = std::abs(glm::dot(tangent, forward));
    auto same = std::find_if(best.begin(), best.end(), [&](const Candidate& b) { return b.rail == seg.rail; });
    if (same == best.end()) same = best.emplace(best.end());
    else if (!replaces(distance, alignment, seg.segment, *same)) return;
    fill(*same, seg.rail, seg.segment, param, distance, alignment, point, tangent);
}

bool RailNetwork::hinted(const RailHint& hint, glm::vec3 position, glm::vec3 forward, float capture_distance,
                         float out_of_reach, Candidate& out) const {
    const Rail* rail = rails_.find(hint.rail);
    if (no_grid_ || !rail || !rail->active || hint.segment >= rail->segments.size()) return false;
    // One rail's segments only, so the nearest of them is the whole answer the grid would give
    // for this rail: kept here without the grid search's list of rails.
    bool found = false;
    auto take = [&](std::uint32_t k) __attribute__((always_inline)) {
        const Segment& seg = rail->segments[k];
        float param;
        glm::vec3 point;
        float squared = measure(seg.a, seg.ab, seg.ab_squared, position, param, point);
        if (squared > out_of_reach) return squared;
        const float distance = std::sqrt(squared), alignment = std::abs(glm::dot(seg.tangent, forward));
        if (found && !replaces(distance, alignment, k, out)) return squared;
        fill(out, hint.rail.index, k, param, distance, alignment, point, seg.tangent);
        found = true;
        return squared;
    };
    // At d from the hinted segment, any other segment lies beyond clearance - d. It cannot
    // matter when that is further than d by the tie and a margin (for rounding and for the
    // ties within a rail): that is, when 2 d < clearance - tie - margin.
    const float reach = rail->segments[hint.segment].clearance - tie_distance - 1e-3f;
    const float squared = take(hint.segment);
    if (!(reach > 0.0f && 4.0f * squared < reach * reach)) return false;
    // A neighbour lies wholly on its side of the plane halving the bend at the vertex it shares
    // with the hinted segment, so it is no nearer than that plane. Further than the nearest
    // point so far by the tie within a rail, and a margin for the rounding of both distances,
    // it cannot take that point's place and is not measured.
    const float coordinate = std::max({std::abs(position.x), std::abs(position.y), std::abs(position.z)});
    auto beyond = [&](float plane) {
        return found && plane * (1.0f - 1e-5f) > (out.distance + eps) * (1.0f + 1e-5f) + 1e-3f + 1e-5f * coordinate;
    };
    const std::uint32_t last = std::uint32_t(rail->segments.size() - 1);
    const Segment& on = rail->segments[hint.segment];
    if (hint.segment > 0 || rail->closed) {
        if (!beyond(glm::dot(position - on.a, on.bisector))) take(hint.segment > 0 ? hint.segment - 1 : last);
    }
    if (hint.segment < last || rail->closed) {
        const Segment& next = rail->segments[hint.segment < last ? hint.segment + 1 : 0];
        if (!beyond(glm::dot(next.a - position, next.bisector))) take(hint.segment < last ? hint.segment + 1 : 0);
    }
    return found && !past_end(*rail, out) && out.distance <= capture_distance;
}

bool RailNetwork::joined(const Rail& a, const Rail& b) {
    if (a.closed || b.closed) return false;
    auto ends = [](const Rail& r) {
        const Segment &first = r.segments.front(), &last = r.segments.back();
        return std::array{std::pair{first.a, first.tangent}, std::pair{last.a + last.ab, last.tangent}};
    };
    for (const auto& [p, t] : ends(a))
        for (const auto& [q, u] : ends(b))
            if (glm::distance(p, q) < joint_gap && std::abs(glm::dot(t, u)) > joint_alignment) return true;
    return false;
}

const RailNetwork::Candidate* RailNetwork::choose(float capture_distance, std::vector<Candidate>& best,
                                                  RailId keep_to) const {
    auto off_end = [&](const Candidate& c) { return past_end(*rails_.at_index(c.rail), c); };
    // Where two pieces join at a bend, a point on the outside of the bend lies past the ends of
    // both: it is at the joint, on its line still, and no rail across the joint may take it. The
    // nearer of the two ends stands for the joint.
    Candidate* joint = nullptr;
    for (Candidate& c : best) {
        if (!off_end(c) || c.distance > capture_distance || (joint && joint->distance <= c.distance)) continue;
        const bool wedge = std::any_of(best.begin(), best.end(), [&](const Candidate& o) {
            return o.rail != c.rail && off_end(o) && o.distance <= capture_distance &&
                   glm::distance(o.point, c.point) < joint_gap &&
                   joined(*rails_.at_index(c.rail), *rails_.at_index(o.rail));
        });
        if (wedge) joint = &c;
    }
    if (joint) joint->param = std::clamp(joint->param, 0.0f, 1.0f);
    std::erase_if(best, [&](const Candidate& c) { return off_end(c) || c.distance > capture_distance; });
    if (const Rail* own = keep_to ? rails_.find(keep_to) : nullptr) {
        auto off_line = [&](const Candidate& c) {
            return c.rail != keep_to.index && !joined(*own, *rails_.at_index(c.rail));
        };
        // Off the line altogether (past its last piece, or set down elsewhere): any rail will do.
        if (!std::all_of(best.begin(), best.end(), off_line)) std::erase_if(best, off_line);
    }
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
    return chosen;
}

std::optional<RailPoint> RailNetwork::nearest(glm::vec3 position, glm::vec3 forward, float capture_distance,
                                              RailHint* hint, RailId keep_to) const {
    // One result returned from every exit, so it is filled where the caller holds it.
    std::optional<RailPoint> out;
    if (!(capture_distance > 0.0f) || segment_count_ == 0 || !finite(position)) return out;
    // Every rail lies within the limit, so no capture needs to reach further than across it; a
    // body far outside has no rail near.
    capture_distance = std::min(capture_distance, 4 * rail_world_limit);
    if (glm::any(glm::greaterThan(glm::abs(position), glm::vec3(rail_world_limit + capture_distance))))
        return out;
    float forward_length = glm::length(forward);
    forward = forward_length > 0.0f ? forward / forward_length : glm::vec3(0.0f, 0.0f, 1.0f);

    const float out_of_reach = (capture_distance + 1e-3f) * (capture_distance + 1e-3f);  // squared
    const Candidate* chosen = nullptr;
    // The hinted rail stands for the whole search only if it keeps a point in capture.
    Candidate on_hinted;
    if (hint && hinted(*hint, position, forward, capture_distance, out_of_reach, on_hinted)) chosen = &on_hinted;
    std::vector<Candidate>& best = scratch_;
    if (!chosen) {
        best.clear();
        glm::ivec2 lo = cell_of(position - capture_distance), hi = cell_of(position + capture_distance);
        glm::i64vec2 span = glm::i64vec2(hi - lo) + std::int64_t(1);
        if (no_grid_ || std::uint64_t(span.x * span.y) > segment_count_) {
            // A capture wider than the network: looking at every segment is cheaper.
            rails_.for_each([&](RailId id, const Rail& rail) {
                if (!rail.active) return;
                for (std::uint32_t s = 0; s < rail.segments.size(); ++s) {
                    const Segment& seg = rail.segments[s];
                    consider({seg.a, seg.ab, seg.ab_squared, id.index, s}, position, forward, out_of_reach, best);
                }
            });
        } else {
            // Cells outside the grid hold nothing.
            lo = glm::max(lo, grid_.origin);
            hi = glm::min(hi, grid_.origin + grid_.size - 1);
            for (int x = lo.x; x <= hi.x; ++x)
                for (int z = lo.y; z <= hi.y; ++z) {
                    for (const CellSegment& seg : grid_.cells[grid_.index(x, z)])
                        consider(seg, position, forward, out_of_reach, best);
                }
        }
        chosen = choose(capture_distance, best, keep_to);
    }
    if (!chosen) return out;

    if (hint) *hint = {rails_.id_at(chosen->rail), chosen->segment};
    bool backwards = glm::dot(chosen->tangent, forward) < 0.0f;
    const Segment& seg = rails_.at_index(chosen->rail)->segments[chosen->segment];
    // Field by field: a point built aside and copied in stalls on its own stores.
    out.emplace();
    out->rail = rails_.id_at(chosen->rail);
    out->point = chosen->point;
    out->tangent = backwards ? -chosen->tangent : chosen->tangent;
    out->distance = chosen->distance;
    out->heading = seg.heading[backwards ? 1 : 0];
    return out;
}

namespace {

// rotation is heading_and_pitch(its forward) and then a roll about z; the roll's angle is where
// the body's right axis lies against the level right and up that heading and pitch leave.
// Read off so, without building that quaternion. The result keeps rotation's sign.
glm::quat aligned(const glm::quat& rotation, const glm::quat& heading) {
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    // The body's forward (+z) and right (+x) axes: columns of its (unit) rotation's matrix.
    const glm::vec3 forward = forward_of(rotation);
    const glm::vec3 right(1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y));
    // (c, s): right against the level right (forward.z, 0, -forward.x) and the up it leaves,
    // forward x level right. Both are left at the level right's length: the half angle below
    // only needs them to one scale.
    float c, s;
    const float across = forward.x * forward.x + forward.z * forward.z;
    if (across > 1e-12f) {
        c = right.x * forward.z - right.z * forward.x;
        s = right.y * across - forward.y * (right.x * forward.x + right.z * forward.z);
    } else {  // straight up or down: any level right will do
        c = right.x;
        s = right.y * forward.z - right.z * forward.y;
    }
    const float n = std::sqrt(c * c + s * s);
    // Half the angle: (cos, sin) plus (1, 0) points halfway. The roll is (hw, 0, 0, hz).
    float hw = n + c, hz = s;
    if (!(hw > 1e-6f * n)) hw = 0.0f, hz = 1.0f;
    const glm::quat& h = heading;
    glm::quat out(h.w * hw - h.z * hz, h.x * hw + h.y * hz, h.y * hw - h.x * hz, h.z * hw + h.w * hz);
    out = glm::normalize(out);
    return glm::dot(out, rotation) < 0.0f ? -out : out;
}

}  // namespace

glm::quat align_to_tangent(const glm::quat& rotation, glm::vec3 tangent) {
    return aligned(rotation, heading_and_pitch(tangent));
}

glm::quat align_to_tangent(const glm::quat& rotation, const RailPoint& on) { return aligned(rotation, on.heading); }

}  // namespace qx::phys
