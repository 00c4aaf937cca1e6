/*
 * Ties scene components to the physics world: colliders, rigidbodies, constant forces and rails
 * sign in with PhysicsSystem when enabled and out when disabled, and the system creates and
 * removes what stands for them in the world. Each step carries objects moved by game code into the
 * world, advances it, writes the new poses back and only then calls the trigger and collision
 * hooks. Change stamps tell a move made by game code from one written back by physics, so each
 * write to a transform here must be followed by taking its new stamp. World events name colliders
 * by slot and generation, so an event for a destroyed collider finds nothing.
 */
#include "platform/physics/components.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/scene_manager.hpp"

namespace qx {

namespace {

// Slot in the high half, generation in the low half: slot 3 with generation 2 gives 0x300000002.
// collider_of() takes it apart again.
std::uint64_t user_of(const Collider& c) { return (std::uint64_t(c.slot()) << 32) | c.generation(); }

std::uint64_t order_of(const Component& c) {
    const auto& comps = c.game_object().components();
    std::uint64_t index = 0;
    for (; index < comps.size() && comps[index].get() != &c; ++index) {
    }
    // Sorts by object first and by place in its component list second: creation order 5 and index
    // 2 give 5 * 256 + 2 = 1282. The index is capped at 255 so that it cannot spill into the
    // object's part.
    return (c.game_object().creation_order() << 8) | std::min<std::uint64_t>(index, 255);
}

PhysicsSystem& physics(const Component& c) { return c.engine().system<PhysicsSystem>(); }

float max_abs(glm::vec3 v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

}  // namespace

// ---- components ----

Rigidbody* Collider::attached_rigidbody() const {
    // The search begins at the collider's own object and the nearest enabled body wins. A disabled
    // body is passed over, so its colliders may belong to one further up.
    for (const Transform* t = &transform(); t; t = t->parent()) {
        if (auto* rb = t->game_object().get_component<Rigidbody>(); rb && rb->is_active_and_enabled()) return rb;
    }
    return nullptr;
}

void Collider::on_enable() { physics(*this).collider_enabled(*this); }
void Collider::on_disable() { physics(*this).collider_disabled(*this); }

void Collider::describe(Schema<Collider>& s) { s.field("is_trigger", &Collider::is_trigger).field("center", &Collider::center); }

phys::Shape BoxCollider::shape() const {
    glm::vec3 s = glm::abs(transform().lossy_scale());
    // The world takes half extents: a size of 2 at scale 3 gives 3. The absolute scale lets a
    // mirrored object keep a valid box, and the floor keeps a flat one from having no thickness.
    return phys::Box{glm::max(size * s * 0.5f, glm::vec3(1e-3f))};
}
void BoxCollider::describe(Schema<BoxCollider>& s) { s.field("size", &BoxCollider::size).limits({.lo = 0}); }

phys::Shape SphereCollider::shape() const {
    // A sphere cannot be stretched, so the largest axis counts: radius 0.5 at scale (1, 2, 3)
    // gives 1.5.
    return phys::Sphere{std::max(radius * max_abs(transform().lossy_scale()), 1e-3f)};
}
void SphereCollider::describe(Schema<SphereCollider>& s) { s.field("radius", &SphereCollider::radius).limits({.lo = 0}); }

phys::Shape CapsuleCollider::shape() const {
    glm::vec3 s = glm::abs(transform().lossy_scale());
    // The clamp matters because axis indexes the scale vector below, and direction is a plain int
    // that code can set to anything.
    int axis = std::clamp(direction, 0, 2);
    float along = s[axis];
    // The two axes other than the capsule's own: for axis 1 these are 2 and 0. The wider one sets
    // the radius.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(radius * across, 1e-3f);
    // Height includes both round ends, so it cannot be less than two radii; a shorter capsule
    // becomes a ball.
    return phys::Capsule{r, std::max(height * along, 2 * r), static_cast<phys::Axis>(axis)};
}
void CapsuleCollider::describe(Schema<CapsuleCollider>& s) {
    s.field("radius", &CapsuleCollider::radius)
        .limits({.lo = 0})
        .field("height", &CapsuleCollider::height)
        .limits({.lo = 0})
        .field("direction", &CapsuleCollider::direction)
        .limits({0, 2});
}

phys::Shape MeshCollider::shape() const {
    phys::TriangleMesh m;
    auto data = gfx::procedural_mesh(mesh);
    // A name that gives no procedural mesh still collides, as a box.
    if (!data) data = gfx::make_box();
    glm::vec3 s = transform().lossy_scale();
    // Scale is baked into the vertices with its sign, unlike the box and capsule, which take its
    // absolute value.
    for (glm::vec3 p : data->positions) m.vertices.push_back(p * s);
    m.indices = data->indices;
    return m;
}
void MeshCollider::describe(Schema<MeshCollider>& s) { s.field("mesh", &MeshCollider::mesh); }

phys::Shape TerrainCollider::shape() const {
    glm::vec3 s = glm::abs(transform().lossy_scale());
    phys::Heightfield h;
    // A grid needs two lines each way to have one cell, and code can set the fields without
    // passing the limits in describe().
    h.columns = std::max(columns, 2);
    h.rows = std::max(rows, 2);
    h.cell_x = cell_size * s.x;
    h.cell_z = cell_size * s.z;
    h.heights.assign(static_cast<std::size_t>(h.columns * h.rows), 0.0f);
    // Grid and list may differ in length: points without a height stay at 0 and surplus heights
    // are ignored.
    for (std::size_t i = 0; i < h.heights.size() && i < heights.size(); ++i) h.heights[i] = heights[i] * s.y;
    return h;
}
void TerrainCollider::describe(Schema<TerrainCollider>& s) {
    // A grid of 2048 by 2048 heights is 16 MB; the collider is built whole.
    s.field("columns", &TerrainCollider::columns)
        .limits({2, 2048})
        .field("rows", &TerrainCollider::rows)
        .limits({2, 2048})
        .field("cell_size", &TerrainCollider::cell_size)
        .limits({.lo = 0, .above = true})
        .field("heights", &TerrainCollider::heights);
}

// An object placed directly since the last step takes its body there at the next one: until
// then the object's pose is the body's. Else a behaviour reading the body after another one set
// the object (an upright keeper, then the wagon chain) would write the old pose back over it.
bool Rigidbody::placed_since_step() const { return transform().change_stamp() != synced_stamp_; }
// The body's own pose is read while it is current, since the transform only catches up in
// write_back(). With no body, or after a direct move, the transform is the truth.
glm::vec3 Rigidbody::position() const {
    return id_ && !placed_since_step() ? world_->position(id_) : transform().position();
}
glm::quat Rigidbody::rotation() const {
    return id_ && !placed_since_step() ? world_->rotation(id_) : transform().rotation();
}

// The other half of the pose comes from the getters above, so setting one half keeps the other as
// it is now.
void Rigidbody::set_position(glm::vec3 p) { set_position_and_rotation(p, rotation()); }
void Rigidbody::set_rotation(glm::quat r) { set_position_and_rotation(position(), r); }

void Rigidbody::set_position_and_rotation(glm::vec3 p, glm::quat r) {
    transform().set_position_and_rotation(p, r);
    if (!id_) return;
    world_->teleport(id_, p, r);
    // Taken after the transform was written, so the next step does not see this as a direct move
    // and teleport the body a second time.
    synced_stamp_ = transform().change_stamp();
}

// With a body, the request goes to the world and the object follows in write_back(); the transform
// is not touched here as it is in set_position().
void Rigidbody::move_position(glm::vec3 p) {
    if (id_) world_->move_position(id_, p);
    else transform().set_position(p);
}

void Rigidbody::move_rotation(glm::quat r) {
    if (id_) world_->move_rotation(id_, r);
    else transform().set_rotation(r);
}

// Motion lives only in the world. Without a body, reads give zero and writes are dropped, so a
// velocity set before the body is enabled is not remembered.
glm::vec3 Rigidbody::velocity() const { return id_ ? world_->linear_velocity(id_) : glm::vec3(0); }
void Rigidbody::set_velocity(glm::vec3 v) {
    if (id_) world_->set_linear_velocity(id_, v);
}
glm::vec3 Rigidbody::angular_velocity() const { return id_ ? world_->angular_velocity(id_) : glm::vec3(0); }
void Rigidbody::set_angular_velocity(glm::vec3 v) {
    if (id_) world_->set_angular_velocity(id_, v);
}

// The field is set even without a body, because body_enabled() reads it when it builds one.
// Gravity and mass work the same way.
void Rigidbody::set_kinematic(bool on) {
    is_kinematic = on;
    if (id_) world_->set_kinematic(id_, on);
}

void Rigidbody::set_use_gravity(bool on) {
    use_gravity = on;
    if (id_) world_->set_use_gravity(id_, on);
}

void Rigidbody::set_mass(float m) {
    mass = m;
    if (id_) world_->set_mass(id_, m);
}

void Rigidbody::add_force(glm::vec3 force) {
    if (id_) world_->add_force(id_, force);
}

void Rigidbody::sleep() {
    if (id_) world_->put_to_rest(id_);
}

// Without a body nothing can move it, so it counts as asleep.
bool Rigidbody::is_sleeping() const { return !id_ || world_->is_resting(id_); }

void Rigidbody::on_enable() { physics(*this).body_enabled(*this); }
void Rigidbody::on_disable() { physics(*this).body_disabled(*this); }

void Rigidbody::describe(Schema<Rigidbody>& s) {
    // Gravity on a mass near the float limit is infinite; no level needs more than 1000 t.
    s.field("mass", &Rigidbody::mass)
        .limits({0, 1e6})
        .field("use_gravity", &Rigidbody::use_gravity)
        .field("is_kinematic", &Rigidbody::is_kinematic)
        .field("follow_rails", &Rigidbody::follow_rails)
        .field("rail_capture_distance", &Rigidbody::rail_capture_distance)
        .limits({.lo = 0, .hi = phys::rail_world_limit, .above = true});
}

void ConstantForce::on_enable() { physics(*this).constant_force_enabled(*this); }
void ConstantForce::on_disable() { physics(*this).constant_force_disabled(*this); }

void ConstantForce::describe(Schema<ConstantForce>& s) {
    s.field("force", &ConstantForce::force).field("relative_force", &ConstantForce::relative_force);
}

std::vector<glm::vec3> Rail::local_points() const {
    std::vector<glm::vec3> out;
    local_points(out);
    return out;
}

void Rail::local_points(std::vector<glm::vec3>& out) const {
    // The first source that is filled in wins: explicit points, then an arc, then a straight
    // piece. With none of them the list stays empty, which rail_enabled() reports.
    out.clear();
    if (!points.empty()) {
        out = points;
    } else if (radius > 0 && angle != 0) {
        // An arc from the origin heading +z, its centre to the right (positive angle) or left.
        float side = angle > 0 ? 1.0f : -1.0f;
        // More than a full turn would only lie over itself.
        const float turn = std::min(std::fabs(angle), 360.0f);
        float total = glm::radians(turn);
        // One segment for every 3 degrees or part of them, and at least two so that a slight bend
        // still has a middle point. A turn of 90 gives 30.
        int segments = std::max(2, static_cast<int>(std::ceil(turn / 3.0f)));
        for (int i = 0; i <= segments; ++i) {
            float a = total * static_cast<float>(i) / static_cast<float>(segments);
            // Radius 10 and angle 90 end at (10, 0, 10); angle -90 ends at (-10, 0, 10).
            out.emplace_back(side * radius * (1 - std::cos(a)), 0, radius * std::sin(a));
        }
        if (turn >= 360) out.back() = out.front();  // a full circle closes exactly
    } else if (length > 0) {
        out.push_back({0, 0, 0});
        out.push_back({0, 0, length});
    }
    // Height lifts the points of every source, explicit ones too.
    for (glm::vec3& p : out) p.y += height;
}

void Rail::on_enable() { physics(*this).rail_enabled(*this); }
void Rail::on_disable() { physics(*this).rail_disabled(*this); }
void Rail::on_destroy() {
    // Disabling only makes a rail inactive in the network, so its entry has to be removed here or
    // it would outlive the component.
    if (id_) physics(*this).rail_destroyed(*this);
}

void Rail::describe(Schema<Rail>& s) {
    const double limit = phys::rail_world_limit;
    s.field("points", &Rail::points)
        .limits({-limit, limit})
        .field("length", &Rail::length)
        .limits({0, limit})
        .field("radius", &Rail::radius)
        .limits({0, limit})
        .field("angle", &Rail::angle)
        .limits({-360, 360})
        .field("height", &Rail::height)
        .limits({-limit, limit})
        .field("visual", &Rail::visual);
}

// ---- the system ----

PhysicsSystem::PhysicsSystem(Engine& engine)
    : engine_(engine), world_(std::make_unique<phys::World>(engine.scene_settings().gravity)) {
    // Particles that collide test their path of the frame against the colliders.
    engine.system<ParticleModule>().set_collision_query([this](glm::vec3 from, glm::vec3 to, int mask) -> std::optional<ParticleHit> {
        glm::vec3 d = to - from;
        float length = glm::length(d);
        // A particle that did not move has no direction, and the division below would give values
        // that are not numbers.
        if (length <= 0) return std::nullopt;
        // The signed mask keeps its bits in the cast, so -1 means all 32 layers.
        auto hit = raycast(from, d / length, length, static_cast<std::uint32_t>(mask));
        if (!hit) return std::nullopt;
        return ParticleHit{hit->game_object, hit->point};
    });
}

PhysicsSystem::~PhysicsSystem() = default;

void PhysicsSystem::scene_settings_loaded() {
    // Everything collides again before the rules are read, so a rule from an earlier scene does
    // not linger. Starting b at a visits each pair once, a layer with itself included.
    for (std::uint32_t a = 0; a < 32; ++a) {
        for (std::uint32_t b = a; b < 32; ++b) world_->set_layers_collide(a, b, true);
    }
    const Json& extra = engine_.scene_settings().extra;
    if (!extra.contains("collisions")) return;
    // "collisions": [["Bullets", "Bullets", false], ...]
    for (const Json& rule : extra["collisions"]) {
        // The shape is checked before any element is read as text. A malformed rule takes the same
        // path as an unknown layer name: it is logged and skipped, and the other rules still
        // apply.
        bool ok = rule.is_array() && rule.size() == 3 && rule[0].is_string() && rule[1].is_string() && rule[2].is_boolean();
        int a = ok ? engine_.layer_index(rule[0].get<std::string>()) : -1;
        int b = ok ? engine_.layer_index(rule[1].get<std::string>()) : -1;
        if (a < 0 || b < 0) {
            engine_.log().error("scene " + engine_.scene_name() + ": settings: collisions: " + rule.dump() +
                                ": expected [\"layer\", \"layer\", true or false] with known layer names");
            continue;
        }
        world_->set_layers_collide(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b), rule[2].get<bool>());
    }
}

std::uint32_t PhysicsSystem::layer_mask(std::initializer_list<std::string_view> layers) const {
    std::uint32_t mask = 0;
    for (std::string_view l : layers) {
        // An unknown name adds no bit, so a mask made only of unknown names is 0. Layers 1 and 3
        // give 2 + 8 = 10.
        if (int i = engine_.layer_index(l); i >= 0) mask |= 1u << i;
    }
    return mask;
}

void PhysicsSystem::body_enabled(Rigidbody& rb) {
    phys::BodyDesc d;
    d.kind = rb.is_kinematic ? phys::BodyKind::kinematic : phys::BodyKind::dynamic;
    // A mass of zero or less is replaced by 1 for the body; the field itself is left as it is.
    d.mass = rb.mass > 0 ? rb.mass : 1.0f;
    d.use_gravity = rb.use_gravity;
    d.position = rb.transform().position();
    d.rotation = rb.transform().rotation();
    d.layer = static_cast<std::uint32_t>(std::clamp(rb.game_object().layer, 0, 31));
    d.order = order_of(rb);
    d.follow_rails = rb.follow_rails;
    d.rail_capture_distance = rb.rail_capture_distance;
    // The handle has to be set before the colliders are walked, because attach() joins a body only
    // if it has one.
    rb.id_ = world_->create_body(d);
    rb.world_ = world_.get();
    rb.synced_stamp_ = rb.transform().change_stamp();
    bodies_.push_back(&rb);
    // Colliders below that stood on their own (or on a body further up) move onto this one.
    for (Collider* c : colliders_) {
        // A collider with a nearer body of its own gets a different answer here and stays where it
        // is.
        if (c->attached_rigidbody() == &rb && c->body_owner_ != &rb) {
            detach(*c);
            attach(*c);
        }
    }
}

void PhysicsSystem::body_disabled(Rigidbody& rb) {
    std::erase(bodies_, &rb);
    // Orphans are gathered first and attached later, since the old body must be gone before they
    // look for a new one. Some may find another body further up.
    orphans_.clear();
    for (Collider* c : colliders_) {
        if (c->body_owner_ == &rb) {
            detach(*c);
            orphans_.push_back(c);
        }
    }
    world_->destroy_body(rb.id_);
    // Cleared before the orphans are attached again, so attach() cannot choose this body even if
    // the search still finds the component.
    rb.id_ = {};
    // A collider on an object that is switching off with its body goes off next; a temporary
    // standing body for it would only be built and thrown away.
    for (Collider* c : orphans_)
        if (c->game_object().active_in_hierarchy()) attach(*c);
}

void PhysicsSystem::collider_enabled(Collider& c) {
    colliders_.push_back(&c);
    // Enrolled means signed in, not built: a collider whose shape the world refuses is still
    // enrolled and is tried again when its body changes.
    c.enrolled_ = true;
    attach(c);
}

void PhysicsSystem::collider_disabled(Collider& c) {
    // A collider that goes away inside a volume leaves it now: the volume hears it at once.
    const std::int32_t id = c.instance_id();
    // One list per nesting level, so a collider switched off inside an exit hook does not clear
    // the list this call is still walking.
    if (leaving_depth_ == leaving_.size()) leaving_.emplace_back();
    auto& leaving = leaving_[leaving_depth_++];  // an exit hook may switch more colliders off
    leaving.clear();
    // The pairs go before any hook runs. A nested call then cannot send the same exit twice, and a
    // later exit event from the world finds no pair in dispatch() and is dropped.
    std::erase_if(trigger_pairs_, [&](const TriggerPair& p) {
        if (p.a != id && p.b != id) return false;
        leaving.push_back(p);
        return true;
    });
    for (const TriggerPair& p : leaving) {
        Collider* trigger = p.trigger.get();
        Collider* other = p.other.get();
        // Checked for each pair, because a hook for an earlier one may have destroyed or switched
        // off either side.
        if (trigger && other && trigger->enrolled_ && other->enrolled_) {
            send_trigger(*trigger, *other, &Component::on_trigger_exit);
            send_trigger(*other, *trigger, &Component::on_trigger_exit);
        }
    }
    --leaving_depth_;
    // Comes after the hooks, because detaching clears body_owner_, which send_trigger() needs to
    // reach the body's object.
    detach(c);
    std::erase(colliders_, &c);
    c.enrolled_ = false;
}

// A switch shows and hides its arms all the time, so a hidden rail stays in the network,
// inactive, and comes back as it was unless its shape changed meanwhile.
void PhysicsSystem::rail_enabled(Rail& r) {
    r.local_points(rail_points_);
    phys::RailNetwork& network = world_->rails();
    // The entry is reused only if the points are exactly those it was added with, so an edited
    // length, radius, angle or height leads to a new one.
    if (r.id_ && network.contains(r.id_) && std::ranges::equal(rail_points_, r.added_points_)) {
        // Moves made while hidden were not followed, as sync_transforms() walks only enabled
        // rails, so the place is caught up here.
        if (r.transform().change_stamp() != r.synced_stamp_) {
            network.set_transform(r.id_, r.transform().local_to_world());
            r.synced_stamp_ = r.transform().change_stamp();
        }
        network.set_active(r.id_, true);
        rails_.push_back(&r);
        return;
    }
    // The outdated entry leaves first, and r.id_ stays empty if the new points are then refused.
    if (r.id_) rail_destroyed(r);
    if (rail_points_.size() < 2) {
        engine_.log().error(r.game_object().path() + ": Rail: needs points, a length or a radius and angle");
        return;
    }
    try {
        r.id_ = network.add(rail_points_, r.transform().local_to_world(), true);
    } catch (const std::exception& e) {
        engine_.log().error(r.game_object().path() + ": Rail: " + e.what());
        return;
    }
    // Kept for the comparison at the next enable.
    r.added_points_ = rail_points_;
    r.synced_stamp_ = r.transform().change_stamp();
    rails_.push_back(&r);
}

void PhysicsSystem::rail_disabled(Rail& r) {
    // A rail that was refused has no handle and was never listed.
    if (!r.id_) return;
    world_->rails().set_active(r.id_, false);
    std::erase(rails_, &r);
}

void PhysicsSystem::rail_destroyed(Rail& r) {
    world_->rails().remove(r.id_);
    r.id_ = {};
}

void PhysicsSystem::constant_force_enabled(ConstantForce& f) { constant_forces_.push_back(&f); }

// A force switched off stops pushing.
void PhysicsSystem::constant_force_disabled(ConstantForce& f) {
    std::erase(constant_forces_, &f);
    // The world keeps the force it was last given, so it has to be set to nothing explicitly.
    if (auto* rb = f.game_object().get_component<Rigidbody>(); rb && rb->id_) world_->set_constant_force(rb->id_, {});
}

// Joins the collider to its nearest enabled body, or gives it a fixed body of its own. After
// success exactly one of body_owner_ and static_body_ is set, and later code uses that to tell the
// two cases apart. The collider must be detached when this is called.
void PhysicsSystem::attach(Collider& c) {
    phys::ColliderDesc d;
    d.shape = c.shape();
    d.is_trigger = c.is_trigger;
    d.order = order_of(c);
    d.user = user_of(c);
    // The world's shapes carry no scale of their own, so the scale used is remembered for
    // sync_transforms() to compare with.
    c.built_scale_ = c.transform().lossy_scale();
    try {
        if (Rigidbody* rb = c.attached_rigidbody(); rb && rb->id_) {
            glm::quat body_rot = world_->rotation(rb->id_);
            glm::quat inv = glm::inverse(body_rot);
            // Turns the world-space centre into the body's frame: with an unrotated body at x = 10
            // and a centre at x = 12, the offset is x = 2.
            d.position = inv * (c.world_center() - world_->position(rb->id_));
            d.rotation = inv * c.transform().rotation();
            c.id_ = world_->add_collider(rb->id_, d);
            c.body_owner_ = rb;
        } else {
            phys::BodyDesc b;
            b.kind = phys::BodyKind::fixed;
            b.position = c.transform().position();
            b.rotation = c.transform().rotation();
            b.layer = static_cast<std::uint32_t>(std::clamp(c.game_object().layer, 0, 31));
            b.order = d.order;
            c.static_body_ = world_->create_body(b);
            // The fixed body has place and rotation but no scale, so the offset is scaled here: a
            // centre 1 up at scale 2 sits 2 up.
            d.position = c.center * c.transform().lossy_scale();
            c.id_ = world_->add_collider(c.static_body_, d);
            c.synced_stamp_ = c.transform().change_stamp();
            // Listed last, so a collider that failed above is not in the list and the step never
            // moves an empty body.
            standing_.push_back(&c);
        }
    } catch (const std::exception& e) {
        engine_.log().error(c.game_object().path() + ": " + std::string(c.type_name()) + ": " + e.what());
        // The failure may come after the fixed body was made, which would otherwise stay in the
        // world with no collider.
        if (c.static_body_) world_->destroy_body(c.static_body_);
        c.static_body_ = {};
        c.id_ = {};
    }
}

// Each handle is tested, so this also works on a collider whose attach failed. Afterwards all
// three links are empty, which is the state attach() starts from.
void PhysicsSystem::detach(Collider& c) {
    if (c.id_) world_->remove_collider(c.id_);
    if (c.static_body_) {
        world_->destroy_body(c.static_body_);
        std::erase(standing_, &c);
    }
    c.id_ = {};
    c.static_body_ = {};
    c.body_owner_ = nullptr;
}

// Keeps one component's refused value from ending the step for the others. The error goes to
// report_once(), since the same call may fail again at every step.
template <class F>
void PhysicsSystem::guarded(const Component& c, std::string_view what, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        report_once(c, what, e.what());
    }
}

void PhysicsSystem::report_once(const Component& c, std::string_view what, const std::string& message) {
    // One message for each component and kind of trouble. Instance ids are not reused within a
    // run, so a new object is not silenced by an old one's report.
    if (!reported_.emplace(c.instance_id(), std::string(what)).second) return;
    engine_.log().error(c.game_object().path() + ": " + std::string(c.type_name()) + ": " + message);
}

void PhysicsSystem::sync_transforms() {
    // Objects moved directly since the last step carry their bodies, colliders and rails along.
    // A place the world refuses (not a finite number, a rail too far out) leaves the body
    // where it was, and the next write-back puts the object there too.
    for (Rigidbody* rb : bodies_) {
        Transform& t = rb->transform();
        if (t.change_stamp() == rb->synced_stamp_) continue;
        guarded(*rb, "place", [&] { world_->teleport(rb->id_, t.position(), t.rotation()); });
        // Taken even when the place was refused, so the same bad place is not tried again at every
        // step.
        rb->synced_stamp_ = t.change_stamp();
    }
    // Only colliders with a fixed body of their own are walked; the others move with their
    // rigidbody.
    for (Collider* c : standing_) {
        if (c->transform().change_stamp() == c->synced_stamp_) continue;
        guarded(*c, "place", [&] {
            if (glm::vec3 scale = c->transform().lossy_scale(); scale != c->built_scale_) {
                // A shape is made for one size: a collider that grows or shrinks gets a new one.
                world_->set_collider_shape(c->id_, c->shape(), c->center * scale);
                // Reached only if the new shape was accepted, so after a refusal the next change
                // of the transform tries again.
                c->built_scale_ = scale;
            }
            world_->teleport(c->static_body_, c->transform().position(), c->transform().rotation());
        });
        c->synced_stamp_ = c->transform().change_stamp();
    }
    for (Rail* r : rails_) {
        if (r->transform().change_stamp() == r->synced_stamp_) continue;
        guarded(*r, "place", [&] { world_->rails().set_transform(r->id_, r->transform().local_to_world()); });
        r->synced_stamp_ = r->transform().change_stamp();
    }
}

void PhysicsSystem::write_back() {
    for (Rigidbody* rb : bodies_) {
        Transform& t = rb->transform();
        glm::vec3 p = world_->position(rb->id_);
        glm::quat r = world_->rotation(rb->id_);
        // An object that did not move is not written, so its change stamp stays as it was and
        // nothing that watches it reacts.
        if (p == t.position() && r == t.rotation()) continue;
        t.set_position_and_rotation(p, r);
        // Without this the next step would take the write-back for a move by game code and
        // teleport the body.
        rb->synced_stamp_ = t.change_stamp();
    }
}

// The order matters: direct moves go in before the world advances, and hooks run after the
// write-back, so they see objects at their new places and may change the world freely once
// stepping is over.
void PhysicsSystem::physics_step(float dt) {
    sync_transforms();
    // Set again before each step, so edits to the force fields take effect without the component
    // being switched off and on.
    for (ConstantForce* cf : constant_forces_) {
        if (auto* rb = cf->game_object().get_component<Rigidbody>(); rb && rb->id_ && rb->is_active_and_enabled())
            guarded(*cf, "force", [&] { world_->set_constant_force(rb->id_, {cf->force, cf->relative_force}); });
    }
    world_->step(dt);
    // The world names bodies by handle only, so the owner is searched for; a handle with no listed
    // rigidbody is passed over.
    for (phys::BodyId id : world_->stopped_bodies()) {
        auto rb = std::find_if(bodies_.begin(), bodies_.end(), [&](const Rigidbody* b) { return b->id_ == id; });
        if (rb == bodies_.end()) continue;
        report_once(**rb, "stopped",
                    "the physics step gave it a place or speed that is not a finite number (a mass or force too "
                    "large?); it is held where it was");
    }
    write_back();
    dispatch();
}

Collider* PhysicsSystem::collider_of(std::uint64_t user) const {
    // The narrowing cast keeps the low half, the generation. A collider destroyed since the number
    // was made has a different one, so the result is null.
    Object* o = ObjectTable::instance().get(static_cast<std::uint32_t>(user >> 32), static_cast<std::uint32_t>(user));
    // Valid because the numbers are made by user_of(), which takes only colliders.
    return static_cast<Collider*>(o);
}

void PhysicsSystem::send_trigger(Collider& self, Collider& other, void (Component::*hook)(Collider&)) {
    GameObject* targets[2] = {&self.game_object(), nullptr};
    // A collider on a child is also heard by the object that carries its body. When both are the
    // same object the second target stays null, so no hook runs twice.
    if (Rigidbody* rb = self.body_owner_; rb && &rb->game_object() != targets[0]) targets[1] = &rb->game_object();
    using namespace std::string_view_literals;  // sized here, not measured for every component
    const std::string_view where = hook == &Component::on_trigger_enter ? "on_trigger_enter"sv
                                   : hook == &Component::on_trigger_stay ? "on_trigger_stay"sv
                                                                          : "on_trigger_exit"sv;
    // A hook may destroy the other collider; the loop then stops before handing the dead reference
    // to the next component.
    Ref<Collider> other_ref(other);
    for (GameObject* go : targets) {
        if (!go || !go->active_in_hierarchy()) continue;
        const auto& comps = go->components();
        // Goes by index and reads the size each time, because a hook may add or remove components
        // of the object being walked.
        for (std::size_t i = 0; i < comps.size() && other_ref; ++i) {
            Component& c = *comps[i];
            engine_.guarded(c, where, [&] { (c.*hook)(other); });
        }
    }
}

void PhysicsSystem::send_collision(Collider& self, Collider& other, glm::vec3 point, glm::vec3 normal) {
    // Built from the receiver's side: the other collider, its object and its body come first, then
    // the receiver's own collider.
    Collision col{&other, &other.game_object(), other.body_owner_, &self, point, normal};
    GameObject* targets[2] = {&self.game_object(), nullptr};
    if (Rigidbody* rb = self.body_owner_; rb && &rb->game_object() != targets[0]) targets[1] = &rb->game_object();
    Ref<Collider> other_ref(other);
    for (GameObject* go : targets) {
        if (!go || !go->active_in_hierarchy()) continue;
        const auto& comps = go->components();
        for (std::size_t i = 0; i < comps.size() && other_ref; ++i) {
            Component& c = *comps[i];
            engine_.guarded(c, "on_collision_enter", [&] { c.on_collision_enter(col); });
        }
    }
}

void PhysicsSystem::dispatch() {
    for (const phys::Event& e : world_->events()) {
        Collider* a = collider_of(e.user_a);
        Collider* b = collider_of(e.user_b);
        // Either side may have been destroyed since the event was recorded, for instance by a hook
        // run for an earlier event.
        if (!a || !b) continue;
        TriggerPair key{a->instance_id(), b->instance_id(), Ref<Collider>(a), Ref<Collider>(b)};
        // The list is kept sorted by inserting at the place this search returns, so the same
        // search tells whether the pair is already inside.
        auto it = std::lower_bound(trigger_pairs_.begin(), trigger_pairs_.end(), key);
        bool known = it != trigger_pairs_.end() && it->a == key.a && it->b == key.b;
        switch (e.type) {
            case phys::EventType::trigger_enter:
                // Recorded before the hooks run, so a collider switched off by its own enter hook
                // still finds the pair and sends the matching exit.
                if (!known) trigger_pairs_.insert(it, key);
                send_trigger(*a, *b, &Component::on_trigger_enter);
                send_trigger(*b, *a, &Component::on_trigger_enter);
                break;
            case phys::EventType::trigger_stay:
                // The pair is gone if a collider was switched off earlier in this dispatch; its
                // exit has been sent, and a stay must not follow it.
                if (!known) break;
                send_trigger(*a, *b, &Component::on_trigger_stay);
                send_trigger(*b, *a, &Component::on_trigger_stay);
                break;
            case phys::EventType::trigger_exit:
                if (!known) break;  // already told when the collider went away
                // Erased before the hooks, which may change the list and leave the iterator
                // pointing at something else.
                trigger_pairs_.erase(it);
                send_trigger(*a, *b, &Component::on_trigger_exit);
                send_trigger(*b, *a, &Component::on_trigger_exit);
                break;
            case phys::EventType::collision_enter:
                send_collision(*a, *b, e.point, e.normal);
                // Both sides get the same point, but the normal is turned round for the second.
                send_collision(*b, *a, e.point, -e.normal);
                break;
        }
    }
}

std::optional<RaycastHit> PhysicsSystem::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                                 std::uint32_t layer_mask, bool hit_triggers) const {
    auto hit = world_->raycast(origin, direction, max_distance, layer_mask, hit_triggers);
    if (!hit) return std::nullopt;
    Collider* c = collider_of(hit->user);
    // A hit on a collider that no longer exists counts as no hit; what lies behind it is not
    // searched.
    if (!c) return std::nullopt;
    return RaycastHit{c, &c->game_object(), c->body_owner_, hit->point, hit->normal, hit->distance};
}

}  // namespace qx
