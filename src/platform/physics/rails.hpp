#pragma once
// Rail centrelines that steer bodies in place of track colliders. A rail is a polyline in
// its own space placed by a transform (a lifting bridge moves its rails); a switch makes one
// arm's rails active and the others inactive. Queries find the nearest active rail to a
// point through a uniform grid over the ground plane, so many bodies over a large network
// stay cheap; moving or switching a rail allocates nothing once the grid has room for it.
#include "platform/physics/handle.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qx::phys {

using RailId = Handle<struct RailTag>;

// Rails lie within this distance of the origin on every axis and are at most this long (100 km):
// a level is far smaller, and the lookup grid of anything larger would not fit in memory.
inline constexpr float rail_world_limit = 100000.0f;

struct RailPoint {
    RailId rail;
    glm::vec3 point{0.0f};    // on the centreline
    glm::vec3 tangent{0.0f};  // unit, pointing the way of the forward that was asked with
    float distance = 0.0f;
    glm::quat heading{1.0f, 0.0f, 0.0f, 0.0f};  // heading and pitch along tangent, for align_to_tangent
};

// Where a body was found on the rails last: its next query starts from there. Any value is
// safe to pass; a stale or foreign one only costs the time it would have saved.
struct RailHint {
    RailId rail;
    std::uint32_t segment = 0;
};

class RailNetwork {
public:
    // Throws std::invalid_argument for fewer than two distinct points, non-finite values, or a
    // rail beyond rail_world_limit. A rail whose last point equals its first is a closed loop.
    RailId add(std::vector<glm::vec3> points, const glm::mat4& transform = glm::mat4(1.0f),
               bool active = true);
    void remove(RailId rail);  // nothing if already gone
    bool contains(RailId rail) const { return rails_.find(rail) != nullptr; }

    void set_active(RailId rail, bool active);
    bool active(RailId rail) const;
    // Throws as add does when the transform would place the rail beyond rail_world_limit; the
    // rail then keeps its old place. Nothing when it is the same.
    void set_transform(RailId rail, const glm::mat4& transform);
    std::span<const glm::vec3> local_points(RailId rail) const;


    // The nearest active rail within capture_distance of position (nothing for a position that
    // is not finite). A point past an open end of a rail is not on it. Rails at nearly the same distance (a crossing, the joint of
    // two pieces) are told apart by how well their tangent matches forward. With a hint the
    // answer is the same, found sooner while the body stays near the hinted segment; the hint
    // is then set to the answer.
    // Given keep_to, the rail a body is on, only that rail and those running on from its ends
    // count while one of them is in reach: a body turned or shoved at a crossing stays on its
    // own line.
    std::optional<RailPoint> nearest(glm::vec3 position, glm::vec3 forward, float capture_distance,
                                     RailHint* hint = nullptr, RailId keep_to = {}) const;

    std::size_t size() const { return rails_.size(); }
    std::size_t segment_count() const { return segment_count_; }

private:
    // What a query needs of a segment, worked out when the rail is placed.
    struct Segment {
        glm::vec3 a;
        glm::vec3 ab;  // to the next point
        float ab_squared;
        glm::vec3 tangent;  // ab, unit
        glm::quat heading[2];  // heading and pitch along tangent, and along -tangent
        // No segment but this one's neighbours on its rail comes nearer to it than this (an
        // underestimate, at most cell_size): a body this close to it has no other rail near.
        float clearance = 0.0f;
        // Unit, halving the bend at a with the segment before (on a closed rail, the last one),
        // pointing along the rail; zero where there is none to use.
        glm::vec3 bisector{0.0f};
    };
    struct Rail {
        std::vector<glm::vec3> local;
        std::vector<Segment> segments;  // in world space
        glm::mat4 transform{1.0f};
        bool active = true;
        bool closed = false;
        std::vector<std::uint32_t> cells;  // grid cells holding its segments
    };
    // A segment as a cell lists it: what the distance test reads, next to each other, so a
    // query walks a cell's list without reaching into the rails.
    struct CellSegment {
        glm::vec3 a;
        glm::vec3 ab;
        float ab_squared;
        std::uint32_t rail;
        std::uint32_t segment;
    };
    // Cells of cell_size metres from origin_ (in cells), columns along x, rows along z.
    struct Grid {
        glm::ivec2 origin{0};
        glm::ivec2 size{0};
        std::vector<std::vector<CellSegment>> cells;
        bool covers(glm::ivec2 lo, glm::ivec2 hi) const {
            return lo.x >= origin.x && lo.y >= origin.y && hi.x < origin.x + size.x && hi.y < origin.y + size.y;
        }
        std::uint32_t index(int x, int z) const {
            return std::uint32_t((z - origin.y) * size.x + (x - origin.x));
        }
    };
    struct Candidate {  // the nearest point of one rail found so far
        std::uint32_t rail;
        std::uint32_t segment;
        float param;  // along the segment, unclamped
        float distance;
        float alignment;  // |cos| between the segment and the forward
        glm::vec3 point;
        glm::vec3 tangent;
    };

    Rail& get(RailId rail, const char* what);
    const Rail& get(RailId rail, const char* what) const;
    // Throws when transform places a point at no finite place or beyond the limits.
    static void check_placement(const Rail& rail, const glm::mat4& transform);
    void place(std::uint32_t index, Rail& rail, const glm::mat4& transform);
    void index(std::uint32_t index, Rail& rail);

    void unindex(std::uint32_t index, Rail& rail);
    // Grows the grid to hold cells lo to hi, with every rail indexed again.
    void cover(glm::ivec2 lo, glm::ivec2 hi);
    // Lowers the clearances of the rail's segments and of those near them to what lies between.
    void clear_around(std::uint32_t index, Rail& rail);
    void consider(const CellSegment& seg, glm::vec3 position, glm::vec3 forward, float out_of_reach,
                  std::vector<Candidate>& best) const;
    // The answer from the hinted segment and its neighbours into out, when no other segment
    // can be near enough to matter; false when the whole grid must be asked.
    bool hinted(const RailHint& hint, glm::vec3 position, glm::vec3 forward, float capture_distance,
                float out_of_reach, Candidate& out) const;
    // Whether a point of the same rail, on that segment, takes the place of same as its nearest.
    static bool replaces(float distance, float alignment, std::uint32_t segment, const Candidate& same);
    static bool past_end(const Rail& rail, const Candidate& c);
    static void fill(Candidate& c, std::uint32_t rail, std::uint32_t segment, float param, float distance,
                     float alignment, glm::vec3 point, glm::vec3 tangent);
    // Drops the candidates past an open end or out of capture and picks the answer.
    const Candidate* choose(float capture_distance, std::vector<Candidate>& best, RailId keep_to = {}) const;
    // An end of one meets an end of the other running the same way: a joint or a switch's arm,
    // not a crossing.
    static bool joined(const Rail& a, const Rail& b);

    SlotMap<Rail, RailTag> rails_;
    Grid grid_;
    std::size_t segment_count_ = 0;
    mutable std::vector<Candidate> scratch_;
    bool no_grid_ = false;  // a network too wide for one: queries look at every segment
    struct CellEntry {
        int x, z;
        std::uint32_t segment;
        auto operator<=>(const CellEntry&) const = default;
    };
    std::vector<CellEntry> entries_;  // a rail's cells while it is indexed
};

// A body's forward (+z) axis: rotation * z, read off the (unit) rotation's matrix column. The
// same value as the quaternion product, but for the sign of a zero, which no query tells apart.
inline glm::vec3 forward_of(const glm::quat& rotation) {
    const float x = rotation.x, y = rotation.y, z = rotation.z, w = rotation.w;
    return {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
}

// The rotation whose forward (+z) is tangent, keeping the roll about the body's own forward
// axis: heading and pitch come from the rail, roll from the body.
glm::quat align_to_tangent(const glm::quat& rotation, glm::vec3 tangent);
// The same for a point found on a rail, whose heading is worked out already.
glm::quat align_to_tangent(const glm::quat& rotation, const RailPoint& on);

}  // namespace qx::phys
