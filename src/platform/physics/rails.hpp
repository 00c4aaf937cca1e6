#pragma once
// Rail centrelines that steer bodies in place of track colliders. A rail is a polyline in
// its own space placed by a transform (a lifting bridge moves its rails); a switch makes one
// arm's rails active and the others inactive. Queries find the nearest active rail to a
// point through a uniform grid, so many bodies over a large network stay cheap.
#include "platform/physics/handle.hpp"

#include <cstdint>
#include <optional>
#include <unordered_map>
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
    // rail then keeps its old place.
    void set_transform(RailId rail, const glm::mat4& transform);

    // The nearest active rail within capture_distance of position (nothing for a position that
    // is not finite). A point past an open end of a rail is not on it. Rails at nearly the same distance (a crossing, the joint of
    // two pieces) are told apart by how well their tangent matches forward.
    std::optional<RailPoint> nearest(glm::vec3 position, glm::vec3 forward,
                                     float capture_distance) const;

    std::size_t size() const { return rails_.size(); }
    std::size_t segment_count() const { return segment_count_; }

private:
    struct Rail {
        std::vector<glm::vec3> local;
        std::vector<glm::vec3> world;
        bool active = true;
        bool closed = false;
        std::vector<std::uint64_t> cells;  // grid cells holding its segments
    };
    struct SegmentRef {
        std::uint32_t rail;
        std::uint32_t segment;
        friend auto operator<=>(const SegmentRef&, const SegmentRef&) = default;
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
    // The rail's points placed by transform, checked against the limits.
    static std::vector<glm::vec3> world_points(const Rail& rail, const glm::mat4& transform);
    void place(std::uint32_t index, Rail& rail, std::vector<glm::vec3> world);
    void unindex(std::uint32_t index, Rail& rail);
    void consider(const SegmentRef& ref, const Rail& rail, glm::vec3 position, glm::vec3 forward,
                  std::vector<Candidate>& best) const;

    SlotMap<Rail, RailTag> rails_;
    std::unordered_map<std::uint64_t, std::vector<SegmentRef>> grid_;
    std::size_t segment_count_ = 0;
    mutable std::vector<Candidate> scratch_;
};

// The rotation whose forward (+z) is tangent, keeping the roll about the body's own forward
// axis: heading and pitch come from the rail, roll from the body.
glm::quat align_to_tangent(const glm::quat& rotation, glm::vec3 tangent);

}  // namespace qx::phys
