#pragma once
// Physics components: the scene's side of the physics world. Bodies and colliders follow their
// objects' activation and destruction and their transforms; the world's events reach the
// behaviours of both objects as contact hooks.
#include <deque>
#include <optional>
#include <set>
#include <vector>

#include "platform/engine.hpp"
#include "platform/physics/world.hpp"
#include "platform/reflection.hpp"

namespace qx {

class PhysicsSystem;
class Rigidbody;

class Collider : public Component {
public:
    bool is_trigger = false;
    glm::vec3 center{0.0f};  // in the object's own space

    // The body this collider belongs to: its own object's or its nearest parent's.
    Rigidbody* attached_rigidbody() const;
    // World-space centre of the collider.
    glm::vec3 world_center() const { return transform().transform_point(center); }

    void on_enable() override;
    void on_disable() override;

    // The shape in world units for the object's current scale.
    virtual phys::Shape shape() const = 0;
    static void describe(Schema<Collider>& s);

private:
    friend class PhysicsSystem;
    phys::ColliderId id_;
    phys::BodyId static_body_;  // a collider without a body stands on one of its own
    Rigidbody* body_owner_ = nullptr;
    std::uint64_t synced_stamp_ = 0;
    bool enrolled_ = false;  // enabled, and known to the system
    glm::vec3 built_scale_{1.0f};  // the world scale the shape was made for
};

class BoxCollider final : public Collider {
public:
    glm::vec3 size{1.0f};
    phys::Shape shape() const override;
    static void describe(Schema<BoxCollider>& s);
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    phys::Shape shape() const override;
    static void describe(Schema<SphereCollider>& s);
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z
    phys::Shape shape() const override;
    static void describe(Schema<CapsuleCollider>& s);
};

// A static triangle mesh from one of the procedural meshes ("box", "plane", "cylinder", ...).
class MeshCollider final : public Collider {
public:
    std::string mesh = "plane";
    phys::Shape shape() const override;
    static void describe(Schema<MeshCollider>& s);
};

// Ground as a grid of heights: columns along +x, rows along +z from the object's origin.
class TerrainCollider final : public Collider {
public:
    int columns = 2;
    int rows = 2;
    float cell_size = 1.0f;
    std::vector<float> heights;  // rows * columns values; empty: flat
    phys::Shape shape() const override;
    static void describe(Schema<TerrainCollider>& s);
};

struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* game_object = nullptr;
    Rigidbody* rigidbody = nullptr;
    Collider* this_collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // pointing towards the object that hears it
};

class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    bool use_gravity = true;
    bool is_kinematic = false;
    bool follow_rails = false;
    float rail_capture_distance = 1.5f;

    // Where the body is, or where its object was placed since the last step.
    glm::vec3 position() const;
    glm::quat rotation() const;
    // Direct placement: the object and the body are there at once.
    void set_position(glm::vec3 p);
    void set_rotation(glm::quat r);
    void set_position_and_rotation(glm::vec3 p, glm::quat r);
    // The body arrives there in the next physics step.
    void move_position(glm::vec3 p);
    void move_rotation(glm::quat r);

    glm::vec3 velocity() const;
    void set_velocity(glm::vec3 v);
    glm::vec3 angular_velocity() const;
    void set_angular_velocity(glm::vec3 v);
    void set_kinematic(bool on);
    void set_use_gravity(bool on);
    void set_mass(float m);
    // A force in newtons acting over the next physics step.
    void add_force(glm::vec3 force);
    // Velocities to zero.
    void sleep();
    bool is_sleeping() const;

    phys::BodyId id() const { return id_; }
    void on_enable() override;
    void on_disable() override;
    static void describe(Schema<Rigidbody>& s);

private:
    friend class PhysicsSystem;
    bool placed_since_step() const;
    phys::BodyId id_;
    phys::World* world_ = nullptr;  // the world holding the body, while there is one
    std::uint64_t synced_stamp_ = 0;
};

// A force applied to its object's body every physics step; behaviours set it directly.
class ConstantForce final : public Component {
public:
    glm::vec3 force{0.0f};
    glm::vec3 relative_force{0.0f};
    void on_enable() override;
    void on_disable() override;
    static void describe(Schema<ConstantForce>& s);
};

// A track piece's centreline. Trains that follow rails are kept on the nearest active one; a
// hidden track piece has none. Give points, or a straight length, or an arc (radius and angle
// in degrees; positive turns right), each starting at the object's origin heading +z.
class Rail final : public Component {
public:
    std::vector<glm::vec3> points;
    float length = 0;
    float radius = 0;
    float angle = 0;
    float height = 0;  // of the centreline above the object's origin
    std::string visual = "track";  // how it is drawn: "track" (sleepers and rails), "road" or "none"

    std::vector<glm::vec3> local_points() const;
    void local_points(std::vector<glm::vec3>& out) const;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;
    static void describe(Schema<Rail>& s);

private:
    friend class PhysicsSystem;
    phys::RailId id_;
    std::vector<glm::vec3> added_points_;  // what the network was given, to see a change of shape
    std::uint64_t synced_stamp_ = 0;
};

struct RaycastHit {
    Collider* collider = nullptr;
    GameObject* game_object = nullptr;
    Rigidbody* rigidbody = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
};

class PhysicsSystem final : public EngineSystem {
public:
    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;

    phys::World& world() { return *world_; }
    void physics_step(float dt) override;
    void scene_settings_loaded() override;

    // Layer mask: bit n for layer n; triggers are skipped unless asked for. A query sees the
    // physics world as the last step left it and moves nothing: objects moved since are carried
    // over at the start of the next step, the one point of the frame where that happens.
    std::optional<RaycastHit> raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                      std::uint32_t layer_mask = phys::all_layers, bool hit_triggers = false) const;
    std::uint32_t layer_mask(std::initializer_list<std::string_view> layers) const;

    // Bookkeeping called by the components.
    void body_enabled(Rigidbody& rb);
    void body_disabled(Rigidbody& rb);
    void collider_enabled(Collider& c);
    void collider_disabled(Collider& c);
    void rail_enabled(Rail& r);
    void rail_disabled(Rail& r);
    void rail_destroyed(Rail& r);
    void constant_force_enabled(ConstantForce& f);
    void constant_force_disabled(ConstantForce& f);

private:
    void attach(Collider& c);
    void detach(Collider& c);
    void sync_transforms();
    void write_back();
    void dispatch();
    Collider* collider_of(std::uint64_t user) const;
    void send_trigger(Collider& self, Collider& other, void (Component::*hook)(Collider&));
    void send_collision(Collider& self, Collider& other, glm::vec3 point, glm::vec3 normal);
    // Runs one call into the world for a component; what it throws is logged as an error naming
    // the component, once per component and kind, so a step never fails on one object.
    template <class F>
    void guarded(const Component& c, std::string_view what, F&& f);
    void report_once(const Component& c, std::string_view what, const std::string& message);

    Engine& engine_;
    std::unique_ptr<phys::World> world_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    std::vector<Collider*> standing_;  // those on fixed bodies of their own
    std::vector<Rail*> rails_;  // enabled ones
    std::vector<ConstantForce*> constant_forces_;
    std::vector<glm::vec3> rail_points_;
    std::vector<Collider*> orphans_;  // of a body switching off; kept to spare the allocation
    struct TriggerPair {
        std::int32_t a, b;  // instance ids of the trigger and the other collider
        Ref<Collider> trigger, other;
        bool operator<(const TriggerPair& o) const { return a < o.a || (a == o.a && b < o.b); }
    };
    std::vector<TriggerPair> trigger_pairs_;  // sorted
    // One list per nesting of exit hooks that disable colliders; a deque keeps them in place.
    std::deque<std::vector<TriggerPair>> leaving_;
    std::size_t leaving_depth_ = 0;
    std::set<std::pair<std::int32_t, std::string>, std::less<>> reported_;  // instance id, what
    std::uint64_t next_order_ = 1;
};

}  // namespace qx
