#pragma once
// The physics world the scene's components drive through ids: bodies with colliders on
// Bullet, trigger volumes, layers, ray casts and rails, stepped at a fixed rate with its
// contact events in a stable order. It knows nothing of scene objects.
//
// Solid box, sphere and capsule colliders of a body form one compound shape on its Bullet
// rigid body. Triggers, meshes and heightfields are each a separate Bullet object that
// follows its body's pose: Bullet cannot exempt one child of a compound from contact
// response, and a compound's contact ids cannot tell which child of a concave part was hit.
//
// Bad descriptions and ids that no longer exist throw std::invalid_argument naming what was
// wrong; removing or destroying what is already gone does nothing.
#include "platform/physics/handle.hpp"
#include "platform/physics/rails.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace qx::phys {

using BodyId = Handle<struct BodyTag>;
using ColliderId = Handle<struct ColliderTag>;

// fixed: never moved by physics (level geometry, volumes); kinematic: moved only by its
// owner, pushes dynamic bodies; dynamic: moved by forces and contacts.
enum class BodyKind : std::uint8_t { fixed, kinematic, dynamic };

struct BodyDesc {
    BodyKind kind = BodyKind::dynamic;
    float mass = 1.0f;  // kinematic bodies keep it for when they turn dynamic
    bool use_gravity = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint32_t layer = 0;  // 0..31
    std::uint64_t order = 0;  // the caller's creation order; sorts events
    bool follow_rails = false;
    float rail_capture_distance = 1.0f;
};

// Sizes are in world units, already scaled by the caller.
struct Box {
    glm::vec3 half_extents{0.5f};
};
struct Sphere {
    float radius = 0.5f;
};
enum class Axis : std::uint8_t { x, y, z };
struct Capsule {
    float radius = 0.5f;
    float height = 2.0f;  // tip to tip, caps included
    Axis axis = Axis::y;
};
// Static or kinematic bodies only.
struct TriangleMesh {
    std::vector<glm::vec3> vertices;
    std::vector<std::uint32_t> indices;  // three per triangle
};
// Static or kinematic bodies only. Grid corner at the collider's origin, columns along +x,
// rows along +z; heights[row * columns + column] in world units.
struct Heightfield {
    int columns = 0;
    int rows = 0;
    float cell_x = 1.0f;
    float cell_z = 1.0f;
    std::vector<float> heights;
};
using Shape = std::variant<Box, Sphere, Capsule, TriangleMesh, Heightfield>;

struct ColliderDesc {
    Shape shape = Box{};
    glm::vec3 position{0.0f};  // relative to the body
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool is_trigger = false;  // box, sphere or capsule
    bool enabled = true;
    std::uint64_t order = 0;
    std::uint64_t user = 0;  // handed back in events and ray hits
};

// Applied to a dynamic body every step; relative_force is in the body's own axes.
struct ConstantForce {
    glm::vec3 force{0.0f};
    glm::vec3 relative_force{0.0f};
};

enum class EventType : std::uint8_t { trigger_exit, trigger_enter, trigger_stay, collision_enter };

struct Event {
    EventType type;
    // Trigger events: a is the trigger (of two triggers, the one ordered first).
    // Collisions: a is the collider ordered first.
    ColliderId a, b;
    BodyId body_a, body_b;
    std::uint64_t user_a = 0, user_b = 0;
    // Collisions only: a contact point, and the contact normal pointing from b towards a.
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
};

struct RayHit {
    ColliderId collider;
    BodyId body;
    std::uint64_t user = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

inline constexpr std::uint32_t all_layers = 0xFFFFFFFFu;

class World {
public:
    explicit World(glm::vec3 gravity = {0.0f, -9.81f, 0.0f});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    BodyId create_body(const BodyDesc& desc);
    void destroy_body(BodyId body);  // its colliders go with it
    bool contains(BodyId body) const;

    glm::vec3 position(BodyId body) const;
    glm::quat rotation(BodyId body) const;
    // Placed at once, as if the object were moved directly: no sweep, no velocity. A move asked
    // for the next step still happens (an object turned upright keeps going where it was going).
    void teleport(BodyId body, glm::vec3 position, glm::quat rotation);
    // Arrives by the end of the next step and contacts see the motion. On a dynamic body the
    // move is added to what its own velocity, gravity and contacts do in that step.
    void move_position(BodyId body, glm::vec3 position);
    void move_rotation(BodyId body, glm::quat rotation);

    // A kinematic body's velocities come from its moves; setting them has no effect.
    glm::vec3 linear_velocity(BodyId body) const;
    void set_linear_velocity(BodyId body, glm::vec3 velocity);
    glm::vec3 angular_velocity(BodyId body) const;
    void set_angular_velocity(BodyId body, glm::vec3 velocity);
    bool is_resting(BodyId body) const;
    void put_to_rest(BodyId body);  // velocities and pending forces to zero

    float mass(BodyId body) const;
    void set_mass(BodyId body, float mass);
    bool use_gravity(BodyId body) const;
    void set_use_gravity(BodyId body, bool use);
    BodyKind kind(BodyId body) const;
    // Between dynamic and kinematic; a fixed body stays fixed. Velocities are cleared.
    void set_kinematic(BodyId body, bool kinematic);
    std::uint32_t layer(BodyId body) const;
    void set_layer(BodyId body, std::uint32_t layer);

    void add_force(BodyId body, glm::vec3 force);  // over the next step only
    void set_constant_force(BodyId body, const ConstantForce& force);
    void set_follow_rails(BodyId body, bool follow, float capture_distance);

    ColliderId add_collider(BodyId body, const ColliderDesc& desc);
    void remove_collider(ColliderId collider);
    bool contains(ColliderId collider) const;
    void set_collider_enabled(ColliderId collider, bool enabled);
    // A new shape at a new position in its body, keeping its orientation and the pairs it is
    // in, so a volume that grows or shrinks reports no exit and enter of what stays inside.
    void set_collider_shape(ColliderId collider, const Shape& shape, glm::vec3 position);
    bool collider_enabled(ColliderId collider) const;
    BodyId body_of(ColliderId collider) const;

    // Symmetric; every pair of layers collides until told otherwise. Applies to solid
    // contacts and triggers; ray casts filter by their own mask.
    void set_layers_collide(std::uint32_t a, std::uint32_t b, bool collide);
    bool layers_collide(std::uint32_t a, std::uint32_t b) const;

    // One fixed step: moves and forces, Bullet, rail projection, then this step's events.
    void step(float dt);
    // The last step's events, sorted by the order keys of the bodies and colliders involved.
    // Exits caused by disabling, removing or destroying between steps come with the next
    // step's events.
    std::span<const Event> events() const;

    // The closest hit within max_distance (clamped to 100 km) on the layers in layer_mask.
    std::optional<RayHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                  std::uint32_t layer_mask = all_layers, bool hit_triggers = false) const;
    // Every collider hit, nearest first.
    std::vector<RayHit> raycast_all(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                    std::uint32_t layer_mask = all_layers, bool hit_triggers = false) const;

    RailNetwork& rails();
    const RailNetwork& rails() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace qx::phys
