#include "platform/physics/world.hpp"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "platform/math.hpp"

namespace qx::phys {

namespace {

// Also gives an infinite ray a finite end point, which Bullet needs.
constexpr float max_ray_distance = 100000.0f;
// Compared with both linear and angular speed in is_resting.
constexpr float resting_speed = 1e-3f;
// An upper limit: a box whose smallest half extent is under 0.08 gets half that extent instead.
constexpr float default_box_margin = 0.04f;

btVector3 to_bt(glm::vec3 v) { return {v.x, v.y, v.z}; }
btQuaternion to_bt(glm::quat q) { return {q.x, q.y, q.z, q.w}; }
glm::vec3 to_glm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// glm's quaternion constructor takes w first, Bullet's takes it last.
glm::quat to_glm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }

std::string describe(glm::vec3 v) {
    return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

template <class Tag>
std::string describe(Handle<Tag> id) {
    return std::to_string(id.index) + "." + std::to_string(id.generation);
}

[[noreturn]] void fail(const std::string& message) { throw std::invalid_argument("physics: " + message); }

// The engine's checks of vectors stay in reach beside this one for matrices.
using qx::finite;
// Read off the matrix itself, without working out its rotation: the bases Bullet keeps are
// rotations, whose quaternions are finite exactly when they are.
bool finite(const btMatrix3x3& m) {
    return finite(to_glm(m[0])) && finite(to_glm(m[1])) && finite(to_glm(m[2]));
}

// The names are literals at every busy call, so they cost nothing until a check fails.
void require_finite(glm::vec3 v, std::string_view what) {
    if (!finite(v)) fail(std::string(what) + " is not finite: " + describe(v));
}

glm::quat require_rotation(glm::quat q, std::string_view what) {
    float length = glm::length(q);
    if (!std::isfinite(length) || length < 1e-6f) fail(std::string(what) + " is not a rotation");
    return q / length;
}

void require_positive(float v, std::string_view what) {
    if (!(v > 0.0f) || !std::isfinite(v)) fail(std::string(what) + " must be positive, got " + std::to_string(v));
}

void require_layer(std::uint32_t layer, std::string_view what) {
    if (layer > 31) fail(std::string(what) + ": layer must be 0..31, got " + std::to_string(layer));
}

// A shape with what it needs kept alive: Bullet reads mesh and height arrays in place.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::vector<float> floats;
    std::vector<int> ints;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    btTransform offset = btTransform::getIdentity();  // from the collider's origin to Bullet's
    float inner_radius = 0.0f;  // a sphere about the origin inside it: shorter moves skip past nothing
    float outer_radius = 0.0f;  // a sphere about the origin holding the shape and its margin
    bool convex = true;
};

// Checking the smallest extent covers all three. Half extents of (2, 1, 0.05) give a margin of
// 0.025 and an inner radius of 0.05.
BuiltShape build(const Box& box) {
    require_finite(box.half_extents, "box half extents");
    float smallest = std::min({box.half_extents.x, box.half_extents.y, box.half_extents.z});
    require_positive(smallest, "every box half extent");
    BuiltShape built;
    auto shape = std::make_unique<btBoxShape>(to_bt(box.half_extents));
    // Bullet keeps the margin inside the box; a thin wall needs a thinner one.
    shape->setMargin(std::min(default_box_margin, smallest * 0.5f));
    built.shape = std::move(shape);
    built.inner_radius = smallest;
    return built;
}

BuiltShape build(const Sphere& sphere) {
    require_positive(sphere.radius, "sphere radius");
    BuiltShape built;
    built.shape = std::make_unique<btSphereShape>(sphere.radius);
    built.inner_radius = sphere.radius;
    return built;
}

BuiltShape build(const Capsule& capsule) {
    require_positive(capsule.radius, "capsule radius");
    require_positive(capsule.height, "capsule height");
    // The height is measured from tip to tip, while Bullet wants the distance between the cap
    // centres: height 2 and radius 0.5 give 1. A height below the diameter gives 0, which is a
    // sphere.
    float between_centres = std::max(capsule.height - 2.0f * capsule.radius, 0.0f);
    BuiltShape built;
    switch (capsule.axis) {
        case Axis::x: built.shape = std::make_unique<btCapsuleShapeX>(capsule.radius, between_centres); break;
        case Axis::y: built.shape = std::make_unique<btCapsuleShape>(capsule.radius, between_centres); break;
        case Axis::z: built.shape = std::make_unique<btCapsuleShapeZ>(capsule.radius, between_centres); break;
    }
    built.inner_radius = capsule.radius;
    return built;
}

BuiltShape build(const TriangleMesh& mesh) {
    if (mesh.indices.empty() || mesh.indices.size() % 3 != 0)
        fail("a triangle mesh needs three indices per triangle, got " + std::to_string(mesh.indices.size()));
    BuiltShape built;
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (!finite(mesh.vertices[i]))
            fail("mesh vertex " + std::to_string(i) + " is not finite: " + describe(mesh.vertices[i]));
        built.floats.insert(built.floats.end(), {mesh.vertices[i].x, mesh.vertices[i].y, mesh.vertices[i].z});
    }
    for (std::size_t i = 0; i < mesh.indices.size(); ++i) {
        if (mesh.indices[i] >= mesh.vertices.size())
            fail("mesh index " + std::to_string(i) + " is " + std::to_string(mesh.indices[i]) + " but there are " +
                 std::to_string(mesh.vertices.size()) + " vertices");
        built.ints.push_back(int(mesh.indices[i]));
    }
    built.mesh = std::make_unique<btTriangleIndexVertexArray>(
        int(built.ints.size() / 3), built.ints.data(), int(3 * sizeof(int)), int(mesh.vertices.size()),
        built.floats.data(), int(3 * sizeof(float)));
    built.shape = std::make_unique<btBvhTriangleMeshShape>(built.mesh.get(), true);
    built.convex = false;
    return built;
}

BuiltShape build(const Heightfield& field) {
    if (field.columns < 2 || field.rows < 2)
        fail("a heightfield needs at least 2 columns and 2 rows, got " + std::to_string(field.columns) + " x " +
             std::to_string(field.rows));
    // Multiplied as size_t, so that large grids do not overflow int.
    if (field.heights.size() != std::size_t(field.columns) * std::size_t(field.rows))
        fail("a " + std::to_string(field.columns) + " x " + std::to_string(field.rows) + " heightfield needs " +
             std::to_string(std::size_t(field.columns) * std::size_t(field.rows)) + " heights, got " +
             std::to_string(field.heights.size()));
    require_positive(field.cell_x, "heightfield cell_x");
    require_positive(field.cell_z, "heightfield cell_z");
    BuiltShape built;
    built.floats = field.heights;
    // Bullet needs the height range for its bounds and puts the middle of that range at its own
    // origin, which the offset below undoes.
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (std::size_t i = 0; i < built.floats.size(); ++i) {
        if (!std::isfinite(built.floats[i])) fail("heightfield height " + std::to_string(i) + " is not finite");
        low = std::min(low, built.floats[i]);
        high = std::max(high, built.floats[i]);
    }
    auto shape = std::make_unique<btHeightfieldTerrainShape>(field.columns, field.rows, built.floats.data(), low,
                                                             high, 1, false);
    // Spacing is scaled along x and z only, since heights are already in world units. With 3
    // columns of cell_x 2 and heights from 0 to 4, the offset below is 2 in x and 2 in y.
    shape->setLocalScaling(btVector3(field.cell_x, 1.0f, field.cell_z));
    built.shape = std::move(shape);
    // Bullet centres the grid on its origin; ours starts at the corner and heights are absolute.
    built.offset.setOrigin(btVector3((field.columns - 1) * field.cell_x * 0.5f, (low + high) * 0.5f,
                                     (field.rows - 1) * field.cell_z * 0.5f));
    built.convex = false;
    return built;
}

// Sort key of a collider: its body's order, its own, then its slot for equal keys.
struct Key {
    std::uint64_t body_order = 0;
    std::uint64_t order = 0;
    std::uint32_t index = 0;
    friend auto operator<=>(const Key&, const Key&) = default;
    friend bool operator<(const Key& x, const Key& y) {  // the hot one in event sorting, spelt out
        if (x.body_order != y.body_order) return x.body_order < y.body_order;
        if (x.order != y.order) return x.order < y.order;
        return x.index < y.index;
    }
};

struct Pair {
    Key ka, kb;
    ColliderId a, b;
    bool operator<(const Pair& other) const {
        return ka < other.ka || (!(other.ka < ka) && kb < other.kb);
    }
    bool operator==(const Pair& other) const { return a == other.a && b == other.b; }
};

struct KeyedEvent {
    Key ka, kb;
    Event event;
    std::uint32_t seq = 0;  // arrival, so equal keys keep their order
};

struct Collider {
    BodyId body;
    Key key;
    // Handed back unchanged in events and ray hits.
    std::uint64_t user = 0;
    bool trigger = false;
    bool enabled = true;
    btTransform local;  // collider pose in the body, with the shape's own offset
    BuiltShape built;
    // Null for a solid convex collider, which is part of its body's Bullet object instead.
    std::unique_ptr<btRigidBody> object;  // triggers, meshes and heightfields only
};

struct Body {
    BodyKind kind = BodyKind::dynamic;
    float mass = 1.0f;
    bool use_gravity = true;
    std::uint32_t layer = 0;
    std::uint64_t order = 0;
    bool follow_rails = false;
    float capture_distance = 1.0f;
    RailHint rail_hint;
    ConstantForce constant_force;
    glm::vec3 force{0.0f};
    std::optional<glm::vec3> target_position;
    std::optional<glm::quat> target_rotation;
    // The part of this step's velocity that carries out a move, and the velocity before it.
    btVector3 move_linear{0, 0, 0}, move_angular{0, 0, 0};
    btVector3 own_linear{0, 0, 0}, own_angular{0, 0, 0};
    btTransform start;    // pose when the step began
    btTransform stepped = btTransform::getIdentity();  // pose Bullet gave it a box for in the step
    bool stale = false;   // placed since its bounding box was last worked out
    bool turned = false;  // placed since its inertia was last turned into world axes
    bool volumes_placed = false;  // its volumes moved since their boxes were last worked out
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rb;
    std::vector<ColliderId> colliders;  // in the order they were added
    std::vector<ColliderId> children;   // enabled solid convex colliders, by compound child index
    std::vector<ColliderId> followers;  // colliders with Bullet objects of their own, in a world
};

// Takes the part of a velocity that carried out a move back out. A move that was blocked
// must not come back as recoil, so along the move the result is no less than before.
btVector3 remove_move(const btVector3& after, const btVector3& move, const btVector3& before) {
    btVector3 own = after - move;
    btScalar length = move.length();
    // Without a move there is no direction to correct, and the velocity comes back as it was.
    if (length > 0) {
        btVector3 along = move / length;
        // The floor is zero, or the old speed if that already ran against the move. Starting at
        // rest with a move of 5 against a wall, after is 0 and own is -5, which is raised to 0.
        // With an old speed of -2 and a free path, after is 3 and own stays -2.
        btScalar floor = std::min(before.dot(along), btScalar(0));
        btScalar now = own.dot(along);
        if (now < floor) own += along * (floor - now);
    }
    return own;
}

// Puts a rigid body somewhere with no motion implied: Bullet derives a kinematic body's
// velocity from the pose it had before. Bullet's own placing also turns the inertia into world
// axes; only a dynamic body has any, and it is turned once, as the next step begins.
void place(btRigidBody& rb, const btTransform& pose) {
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setInterpolationLinearVelocity(rb.getLinearVelocity());
    rb.setInterpolationAngularVelocity(rb.getAngularVelocity());
}

// Whether boxes of these half extents at these poses overlap: the separating axis test over
// both boxes' axes and their nine cross products.
bool boxes_overlap(const btVector3& ea, const btTransform& ta, const btVector3& eb, const btTransform& tb) {
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());  // b's axes in a's frame
    const btVector3 t = (tb.getOrigin() - ta.getOrigin()) * ta.getBasis();
    btScalar abs_r[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) abs_r[i][j] = std::abs(r[i][j]) + btScalar(1e-6);  // parallel edges
    for (int i = 0; i < 3; ++i)
        if (std::abs(t[i]) > ea[i] + eb[0] * abs_r[i][0] + eb[1] * abs_r[i][1] + eb[2] * abs_r[i][2]) return false;
    for (int j = 0; j < 3; ++j) {
        btScalar along = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::abs(along) > ea[0] * abs_r[0][j] + ea[1] * abs_r[1][j] + ea[2] * abs_r[2][j] + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            btScalar along = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            btScalar ra = ea[i1] * abs_r[i2][j] + ea[i2] * abs_r[i1][j];
            btScalar rb = eb[j1] * abs_r[i][j2] + eb[j2] * abs_r[i][j1];
            if (std::abs(along) > ra + rb) return false;
        }
    }
    return true;
}

BuiltShape build_shape(const Shape& shape) {
    BuiltShape built = std::visit([](const auto& s) { return build(s); }, shape);
    if (built.convex) {
        btVector3 centre;
        built.shape->getBoundingSphere(centre, built.outer_radius);
        built.outer_radius += centre.length();
    }
    return built;
}

// Whether two convex shapes overlap or touch. A volume only needs yes or no, so this skips
// the penetration depth Bullet's contact generation would work out. Bullet's convex cores
// exclude the margin, which the answer adds back: the shapes touch when their cores are no
// further apart than the two margins. The common cases (spheres and boxes clearly in or clearly
// out) are answered directly; only shapes near touching, and capsules, take GJK.
bool overlap(const BuiltShape& sa, const btTransform& at, const BuiltShape& sb, const btTransform& bt) {
    constexpr btScalar band = 1e-3f;  // well beyond GJK's own tolerance either way
    const btVector3 apart = bt.getOrigin() - at.getOrigin();
    const btScalar reach = sa.outer_radius + sb.outer_radius + band;
    if (apart.length2() > reach * reach) return false;
    // A box holds the sphere of its smallest half extent, margin and all, as a capsule its radius's.
    const btScalar inner = sa.inner_radius + sb.inner_radius - band;
    if (inner > 0 && apart.length2() < inner * inner) return true;
    auto* ca = static_cast<const btConvexShape*>(sa.shape.get());
    auto* cb = static_cast<const btConvexShape*>(sb.shape.get());
    const btScalar margins = ca->getMargin() + cb->getMargin();
    const int kind_a = ca->getShapeType(), kind_b = cb->getShapeType();
    // From the squared distance between the cores: yes, no, or (within the band) ask GJK.
    enum class Answer { yes, no, ask };
    auto by_distance = [&](btScalar core_distance_squared) {
        if (margins > band && core_distance_squared < (margins - band) * (margins - band)) return Answer::yes;
        if (core_distance_squared > (margins + band) * (margins + band)) return Answer::no;
        return Answer::ask;
    };
    Answer answer = Answer::ask;
    if (kind_a == SPHERE_SHAPE_PROXYTYPE && kind_b == SPHERE_SHAPE_PROXYTYPE) {
        answer = by_distance(apart.length2());
    } else if ((kind_a == SPHERE_SHAPE_PROXYTYPE && kind_b == BOX_SHAPE_PROXYTYPE) ||
               (kind_a == BOX_SHAPE_PROXYTYPE && kind_b == SPHERE_SHAPE_PROXYTYPE)) {
        const bool a_is_box = kind_a == BOX_SHAPE_PROXYTYPE;
        const btTransform& box_pose = a_is_box ? at : bt;
        const btVector3& half = static_cast<const btBoxShape*>(a_is_box ? ca : cb)->getHalfExtentsWithoutMargin();
        const btVector3 centre = box_pose.invXform((a_is_box ? bt : at).getOrigin());
        btVector3 outside(std::max(std::abs(centre.x()) - half.x(), btScalar(0)),
                          std::max(std::abs(centre.y()) - half.y(), btScalar(0)),
                          std::max(std::abs(centre.z()) - half.z(), btScalar(0)));
        answer = by_distance(outside.length2());
    } else if (kind_a == BOX_SHAPE_PROXYTYPE && kind_b == BOX_SHAPE_PROXYTYPE) {
        const btVector3& ha = static_cast<const btBoxShape*>(ca)->getHalfExtentsWithoutMargin();
        const btVector3& hb = static_cast<const btBoxShape*>(cb)->getHalfExtentsWithoutMargin();
        const btScalar grow = margins + band;
        if (boxes_overlap(ha, at, hb, bt)) answer = Answer::yes;  // the cores themselves meet
        else if (!boxes_overlap(ha + btVector3(grow, grow, grow), at, hb, bt)) answer = Answer::no;
    }
    if (answer != Answer::ask) return answer == Answer::yes;
    btGjkEpaSolver2::sResults result;
    if (!btGjkEpaSolver2::Distance(ca, at, cb, bt, apart, result)) return true;
    return result.distance <= margins;
}

// Whether a convex object touches a mesh or heightfield.
struct Touching : btCollisionWorld::ContactResultCallback {
    bool touching = false;
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet also reports points that are still a small gap apart, so only a distance of zero
        // or less counts.
        touching = touching || point.getDistance() <= 0;
        return 0;
    }
};

// The boxes of fixed volumes in columns of a grid over the ground: a moving body's box meets
// the few in its columns. Built again after a volume is added or removed, or moved to other
// columns.
class VolumeGrid {
public:
    void clear() { built_ = false; }
    bool built() const { return built_; }

    // A volume's box changed; entries are in the order of the world's objects.
    void moved(const btCollisionObject& object) {
        if (!built_) return;
        Entry& entry = entries_[std::size_t(object.getWorldArrayIndex())];
        const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (range(entry.low, entry.high) != range(proxy->m_aabbMin, proxy->m_aabbMax)) built_ = false;
        entry.low = proxy->m_aabbMin;
        entry.high = proxy->m_aabbMax;
    }

    void build(const btCollisionObjectArray& objects) {
        entries_.clear();
        // The grid spans the volumes' centres, so one huge volume does not stretch its columns.
        btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), high = -low;
        for (int i = 0; i < objects.size(); ++i) {
            const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle();
            entries_.push_back({proxy->m_aabbMin, proxy->m_aabbMax, objects[i]});
            const btVector3 centre = (proxy->m_aabbMin + proxy->m_aabbMax) * btScalar(0.5);
            low.setMin(centre);
            high.setMax(centre);
        }
        seen_.assign(entries_.size(), 0);
        stamp_ = 0;
        built_ = true;
        cells_.assign(1, 0);
        items_.clear();
        big_.clear();
        if (entries_.empty()) return;
        // About one volume to a column, on a grid of at most 256 x 256. Those covering many
        // columns are tested by every query.
        const btScalar side = std::max(high.x() - low.x(), high.z() - low.z());
        const int per_side = std::clamp(int(std::ceil(std::sqrt(btScalar(entries_.size())))), 1, max_side);
        origin_ = low;
        cell_ = std::max(side / btScalar(per_side), btScalar(1e-3));
        per_cell_ = 1 / cell_;
        columns_ = std::clamp(int((high.x() - low.x()) / cell_) + 1, 1, max_side);
        rows_ = std::clamp(int((high.z() - low.z()) / cell_) + 1, 1, max_side);
        cells_.assign(std::size_t(columns_) * std::size_t(rows_) + 1, 0);
        // Counted, then placed: each column's volumes lie together in items_.
        for (int pass = 0; pass < 2; ++pass) {
            for (std::uint32_t e = 0; e < entries_.size(); ++e) {
                const Range r = range(entries_[e].low, entries_[e].high);
                if ((r.x1 - r.x0 + 1) * (r.z1 - r.z0 + 1) > max_cells_each) {
                    if (pass == 0) big_.push_back(e);
                    continue;
                }
                for (int z = r.z0; z <= r.z1; ++z)
                    for (int x = r.x0; x <= r.x1; ++x) {
                        std::size_t cell = std::size_t(z) * std::size_t(columns_) + std::size_t(x);
                        if (pass == 0) ++cells_[cell + 1];
                        else items_[fill_[cell]++] = e;
                    }
            }
            if (pass == 0) {
                for (std::size_t c = 1; c < cells_.size(); ++c) cells_[c] += cells_[c - 1];
                items_.resize(cells_.back());
                fill_.assign(cells_.begin(), cells_.end() - 1);
            }
        }
    }

    // Every volume whose box meets this one, once each.
    template <class Visit>
    void query(const btVector3& low, const btVector3& high, Visit&& visit) {
        if (entries_.empty()) return;
        if (++stamp_ == 0) {
            std::fill(seen_.begin(), seen_.end(), 0);
            stamp_ = 1;
        }
        auto test = [&](std::uint32_t e) {
            if (seen_[e] == stamp_) return;
            seen_[e] = stamp_;
            if (TestAabbAgainstAabb2(entries_[e].low, entries_[e].high, low, high)) visit(entries_[e].object);
        };
        for (std::uint32_t e : big_) test(e);
        const Range r = range(low, high);
        for (int z = r.z0; z <= r.z1; ++z)
            for (int x = r.x0; x <= r.x1; ++x) {
                std::size_t cell = std::size_t(z) * std::size_t(columns_) + std::size_t(x);
                for (std::uint32_t i = cells_[cell]; i < cells_[cell + 1]; ++i) test(items_[i]);
            }
    }

private:
    static constexpr int max_side = 256;
    static constexpr int max_cells_each = 16;
    struct Entry {
        btVector3 low, high;
        const btCollisionObject* object;
    };
    struct Range {
        int x0, x1, z0, z1;
        bool operator==(const Range&) const = default;
    };
    // Columns a box covers, clamped to the grid: the outermost columns reach on to infinity.
    Range range(const btVector3& low, const btVector3& high) const {
        auto at = [&](btScalar v, btScalar from, int count) {
            // Clamped first, the cut towards zero is the floor; a query and the build share
            // this, so the columns agree at their edges.
            return int(std::clamp((v - from) * per_cell_, btScalar(0), btScalar(count - 1)));
        };
        return {at(low.x(), origin_.x(), columns_), at(high.x(), origin_.x(), columns_), at(low.z(), origin_.z(), rows_),
                at(high.z(), origin_.z(), rows_)};
    }

    bool built_ = false;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> cells_, items_, fill_, big_, seen_;
    std::uint32_t stamp_ = 0;
    btVector3 origin_{0, 0, 0};
    btScalar cell_ = 1, per_cell_ = 1;
    int columns_ = 1, rows_ = 1;
};

// Pairs of colliders, in the order they came, with a hash table over them: a step finds its
// touching pairs in Bullet's manifold order and asks whether each touched in the step before.
class PairSet {
public:
    struct Entry {
        ColliderId a, b;
    };

    void clear() {
        list_.clear();
        std::fill(table_.begin(), table_.end(), 0);
    }
    bool contains(ColliderId a, ColliderId b) const {
        if (table_.empty()) return false;
        if (b < a) std::swap(a, b);
        for (std::size_t at = home(a, b);; at = (at + 1) & (table_.size() - 1)) {
            if (table_[at] == 0) return false;
            const Entry& e = list_[table_[at] - 1];
            if (e.a == a && e.b == b) return true;
        }
    }
    // False if the pair is there already.
    bool insert(ColliderId a, ColliderId b) {
        if (table_.empty() || (list_.size() + 1) * 2 > table_.size()) grow();
        if (b < a) std::swap(a, b);
        for (std::size_t at = home(a, b);; at = (at + 1) & (table_.size() - 1)) {
            if (table_[at] == 0) {
                list_.push_back({a, b});
                table_[at] = std::uint32_t(list_.size());
                return true;
            }
            const Entry& e = list_[table_[at] - 1];
            if (e.a == a && e.b == b) return false;
        }
    }
    template <class Drop>
    void erase_if(Drop&& drop) {
        if (std::erase_if(list_, drop) == 0) return;
        reindex();
    }

private:
    std::size_t home(ColliderId a, ColliderId b) const {
        const std::uint64_t key = (std::uint64_t(a.index) << 32 | b.index) * 0x9E3779B97F4A7C15ull;
        return std::size_t(key >> 32) & (table_.size() - 1);
    }
    void grow() {
        table_.resize(std::max<std::size_t>(64, table_.size() * 2));
        reindex();
    }
    void reindex() {
        std::fill(table_.begin(), table_.end(), 0);
        for (std::size_t i = 0; i < list_.size(); ++i) {
            std::size_t at = home(list_[i].a, list_[i].b);
            while (table_[at] != 0) at = (at + 1) & (table_.size() - 1);
            table_[at] = std::uint32_t(i + 1);
        }
    }

    std::vector<Entry> list_;
    std::vector<std::uint32_t> table_;  // 1 + index into list_, 0 for an empty slot
};

}  // namespace

struct World::Impl : btOverlapFilterCallback {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Volumes of fixed bodies, kept apart: in Bullet's own broadphase every moving body's query
    // would pass them each step. Moving bodies look them up once at the end of the step.
    btDbvtBroadphase volume_broadphase;
    btCollisionWorld volumes{&dispatcher, &volume_broadphase, &config};
    VolumeGrid volume_grid;
    btEmptyShape empty;
    btVector3 gravity;
    float step_dt = 0;  // of the step under way
    SlotMap<Body, BodyTag> bodies;
    // Lists of bodies gone, handed to new ones: a pooled copy switched on and off all the time
    // makes and ends a body each time. A few hundred cover the pools; a scene ending keeps no more.
    static constexpr std::size_t max_spare_lists = 512;
    std::vector<std::vector<ColliderId>> spare_lists;

    void take_spare(std::vector<ColliderId>& list) {
        if (spare_lists.empty()) return;
        list = std::move(spare_lists.back());
        spare_lists.pop_back();
    }
    void give_spare(std::vector<ColliderId>& list) {
        if (list.capacity() == 0 || spare_lists.size() >= max_spare_lists) return;
        list.clear();
        spare_lists.push_back(std::move(list));
    }
    SlotMap<Collider, ColliderTag> colliders;
    RailNetwork rails;
    std::array<std::uint32_t, 32> masks;  // bit b of masks[a]: layers a and b collide
    std::vector<Pair> overlaps;          // trigger pairs after the last step, sorted
    PairSet touches;                     // solid pairs after the last step
    std::vector<KeyedEvent> pending;     // exits from between steps
    std::vector<Event> events;
    std::vector<BodyId> stopped;
    std::vector<BodyId> stale;           // bodies placed by hand since the last step or ray cast
    // The step's working lists, kept so that a step allocates nothing once they have grown.
    std::vector<Pair> now;
    PairSet solids;
    std::vector<KeyedEvent> keyed;
    std::vector<std::pair<const btCollisionObject*, int>> swept;


    explicit Impl(glm::vec3 g) : gravity(to_bt(g)) {
        masks.fill(all_layers);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(this);
        volume_broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&no_pairs);
        dispatcher.setNearCallback(near_callback);
        world.setGravity(gravity);
        world.setForceUpdateAllAabbs(false);
    }

    // Bodies and colliders are declared after the Bullet world and so are destroyed before it; it
    // has to let go of their objects first.
    ~Impl() override {
        bodies.for_each([&](BodyId, Body& body) { detach(body); });
    }

    // Fixed volumes never pair with each other.
    struct NoPairs : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy*, btBroadphaseProxy*) const override { return false; }
    } no_pairs;

    // The world a collider's own Bullet object is in.
    btCollisionWorld& world_of(const Body& body, const Collider& c) {
        return c.trigger && body.kind == BodyKind::fixed ? volumes : world;
    }

    // The broadphase pairs: solids where a dynamic body can respond, and volumes with what
    // they may hold, where one side can move. Never within one body.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!layers_match(p0, p1)) return false;
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex() == o1->getUserIndex()) return false;
        bool t0 = is_trigger_object(o0), t1 = is_trigger_object(o1);
        if (t0 || t1) {
            if ((!t0 && !o0->hasContactResponse()) || (!t1 && !o1->hasContactResponse())) return false;  // nothing solid
            return body_at(o0).kind != BodyKind::fixed || body_at(o1).kind != BodyKind::fixed;
        }
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) return false;
        return body_at(o0).kind == BodyKind::dynamic || body_at(o1).kind == BodyKind::dynamic;
    }

    // Bullet works out contacts for the solid pairs; the volumes' pairs are ours to test.
    static void near_callback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
        if (is_trigger_object(static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject)) ||
            is_trigger_object(static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject)))
            return;
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }

    // Both sides have to accept the other's layer.
    static bool layers_match(const btBroadphaseProxy* p0, const btBroadphaseProxy* p1) {
        return (p0->m_collisionFilterGroup & p1->m_collisionFilterMask) &&
               (p1->m_collisionFilterGroup & p0->m_collisionFilterMask);
    }

    // Goes by slot without a generation check, so the object must belong to a live body.
    const Body& body_at(const btCollisionObject* object) const {
        return *bodies.at_index(std::uint32_t(object->getUserIndex()));
    }

    static bool is_trigger_object(const btCollisionObject* object) {
        // Meshes and heightfields also have a collider slot but do respond to contact, so both
        // conditions are needed.
        return object->getUserIndex2() >= 0 && !object->hasContactResponse();
    }

    // The collider behind a Bullet object and, for a body's compound, a child index.
    std::optional<ColliderId> collider_at(const btCollisionObject* object, int child) const {
        // An object made for a single collider names it directly, and the child index plays no
        // part.
        if (object->getUserIndex2() >= 0) return colliders.id_at(std::uint32_t(object->getUserIndex2()));
        const Body& body = body_at(object);
        // A lone collider sits on the body without a compound, so the child index means nothing
        // and the only child is the answer.
        if (object->getCollisionShape() != body.compound.get())
            return body.children.empty() ? std::nullopt : std::optional(body.children.front());
        // -1 arrives here when Bullet gave no child index.
        if (child < 0 || std::size_t(child) >= body.children.size()) return std::nullopt;
        return body.children[std::size_t(child)];
    }

    // Throws on a stale id, naming the calling operation. The reference holds only until another
    // body is created, which may move the slots.
    Body& body(BodyId id, const char* what) {
        Body* found = bodies.find(id);
        if (!found) fail(std::string(what) + ": body " + describe(id) + " does not exist");
        return *found;
    }
    const Body& body(BodyId id, const char* what) const { return const_cast<Impl*>(this)->body(id, what); }

    Collider& collider(ColliderId id, const char* what) {
        Collider* found = colliders.find(id);
        if (!found) fail(std::string(what) + ": collider " + describe(id) + " does not exist");
        return *found;
    }
    const Collider& collider(ColliderId id, const char* what) const {
        return const_cast<Impl*>(this)->collider(id, what);
    }

    // One bit per layer. Layer 31 lands on the sign bit, which is harmless because only the bits
    // are compared.
    int group(const Body& body) const { return int(1u << body.layer); }
    int mask(const Body& body) const { return int(masks[body.layer]); }

    // Takes a body and its own objects out of Bullet, and empties its compound (a child
    // shape may be about to go).
    void detach(Body& body) {
        if (body.rb->isInWorld()) world.removeRigidBody(body.rb.get());
        for (ColliderId id : body.followers) {
            Collider& c = *colliders.find(id);
            world_of(body, c).removeCollisionObject(c.object.get());
            volume_grid.clear();
        }
        while (body.compound->getNumChildShapes() > 0)
            body.compound->removeChildShapeByIndex(body.compound->getNumChildShapes() - 1);
        body.children.clear();
        body.followers.clear();
    }

    // Rebuilds the body's Bullet side from its description and puts it back.
    void attach(Body& body) {
        float inner = std::numeric_limits<float>::max();
        for (ColliderId id : body.colliders) {
            Collider& c = *colliders.find(id);
            if (!c.enabled || c.trigger || !c.built.convex) continue;
            body.children.push_back(id);
            inner = std::min(inner, c.built.inner_radius);
        }
        bool solid = !body.children.empty();
        // Bullet's continuous collision only works on a convex shape, so a lone centred
        // collider goes on the rigid body as it is.
        const Collider* first = solid ? colliders.find(body.children.front()) : nullptr;
        btCollisionShape* shape = &empty;
        if (first && body.children.size() == 1 && first->local == btTransform::getIdentity()) {
            shape = first->built.shape.get();
        } else if (solid) {
            for (ColliderId id : body.children) {
                const Collider& c = *colliders.find(id);
                body.compound->addChildShape(c.local, c.built.shape.get());
            }
            shape = body.compound.get();
        }
        btRigidBody& rb = *body.rb;
        rb.setCollisionShape(shape);
        bool dynamic = body.kind == BodyKind::dynamic;
        btVector3 inertia(0, 0, 0);
        if (dynamic && solid) shape->calculateLocalInertia(body.mass, inertia);
        rb.setMassProps(dynamic ? body.mass : 0.0f, inertia);
        int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                               btCollisionObject::CF_KINEMATIC_OBJECT |
                                               btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (body.kind == BodyKind::fixed) flags |= btCollisionObject::CF_STATIC_OBJECT;
        if (body.kind == BodyKind::kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (!solid) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rb.setCollisionFlags(flags);
        rb.updateInertiaTensor();
        // Bullet sweeps a sphere of this size for a body that moves further than it per step.
        float ccd = dynamic && solid ? inner : 0.0f;
        rb.setCcdMotionThreshold(ccd);
        rb.setCcdSweptSphereRadius(ccd);
        rb.setGravity(dynamic && body.use_gravity ? gravity : btVector3(0, 0, 0));
        // A fixed body with nothing solid on it can neither move nor be touched: Bullet only
        // needs its colliders' own objects, and every moving box is spared a leaf in its tree.
        if (solid || body.kind != BodyKind::fixed) world.addRigidBody(&rb, group(body), mask(body));
        if (body.kind != BodyKind::fixed) rb.forceActivationState(DISABLE_DEACTIVATION);

        for (ColliderId id : body.colliders) {
            Collider& c = *colliders.find(id);
            if (!c.object || !c.enabled) continue;
            int own = body.kind == BodyKind::fixed ? btCollisionObject::CF_STATIC_OBJECT
                                                   : btCollisionObject::CF_KINEMATIC_OBJECT;
            if (c.trigger) own |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            c.object->setCollisionFlags(own);
            place(*c.object, rb.getWorldTransform() * c.local);
            if (&world_of(body, c) == &volumes) {
                volumes.addCollisionObject(c.object.get(), group(body), mask(body));
                volume_grid.clear();
            } else {
                world.addRigidBody(c.object.get(), group(body), mask(body));
            }
            // A volume of a moving body sleeps in Bullet, which would otherwise work out a speed
            // nothing reads and redo its box as every step begins; its box is worked out here,
            // where it is tested: as a step ends, or for a ray.
            if (body.kind != BodyKind::fixed)
                c.object->forceActivationState(c.trigger ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
            body.followers.push_back(id);
        }
    }

    void place_body(Body& body, const btTransform& pose) {
        place(*body.rb, pose);
        body.turned = true;
    }

    template <class Change>
    void rebuild(Body& body, Change&& change) {
        // The change must happen while Bullet holds none of the body's shapes, since it may free
        // one or alter what attach reads. It must not create bodies, which could invalidate the
        // reference.
        detach(body);
        change();
        attach(body);
    }

    // Brings a body's own objects to its pose. Placed, they lose the motion (after a step,
    // or moved by hand); otherwise Bullet sees them move with the body.
    void follow(Body& body, bool settle) {
        const btTransform& pose = body.rb->getWorldTransform();
        for (ColliderId id : body.followers) {
            Collider& c = *colliders.find(id);
            if (settle) place(*c.object, pose * c.local);
            else c.object->setWorldTransform(pose * c.local);
        }
    }

    // Bounding boxes of a body (if it is in Bullet's world) and its own objects for where
    // they are now.
    void update_boxes(Body& body) {
        if (body.rb->isInWorld()) world.updateSingleAabb(body.rb.get());
        for (ColliderId id : body.followers) {
            Collider& c = *colliders.find(id);
            btCollisionWorld& in = world_of(body, c);
            in.updateSingleAabb(c.object.get());
            if (&in == &volumes) volume_grid.moved(*c.object);
        }
    }

    // The boxes Bullet leaves to us: those of a moving body's volumes.
    void update_volume_boxes(Body& body) {
        for (ColliderId id : body.followers) {
            btRigidBody& object = *colliders.find(id)->object;
            if (!object.isActive()) world.updateSingleAabb(&object);
        }
    }

    // Bodies placed by hand get their boxes once, however often they moved. Bullet does
    // every moving body's box as a step begins, so there only the fixed ones are left to us;
    // the moving ones' volumes wait for the step's end, when the volumes are tested.
    void refresh_stale(bool stepping) {
        for (BodyId id : stale) {
            Body* body = bodies.find(id);
            if (!body) continue;
            body->stale = false;
            if (!stepping || body->kind == BodyKind::fixed) update_boxes(*body);
            else body->volumes_placed = true;
        }
        stale.clear();
    }

    void mark_stale(BodyId id, Body& body) {
        if (body.stale) return;
        body.stale = true;
        stale.push_back(id);
    }

    Pair make_pair(ColliderId a, ColliderId b) const {
        return {colliders.find(a)->key, colliders.find(b)->key, a, b};
    }
    Pair ordered_pair(ColliderId a, ColliderId b) const {
        Pair p = make_pair(a, b);
        if (p.kb < p.ka) {
            std::swap(p.ka, p.kb);
            std::swap(p.a, p.b);
        }
        return p;
    }

    // Reads both colliders, so it has to run while they are alive. Point and normal stay empty
    // except for collision_enter, which fills them in afterwards.
    KeyedEvent make_event(EventType type, const Pair& pair) const {
        const Collider& a = *colliders.find(pair.a);
        const Collider& b = *colliders.find(pair.b);
        return {pair.ka, pair.kb, Event{type, pair.a, pair.b, a.body, b.body, a.user, b.user, {}, {}}};
    }

    // A collider leaves every pair it is in: its triggers report the exit with the next
    // step's events, its solid contacts begin again when it comes back.
    void forget(ColliderId id) {
        std::erase_if(overlaps, [&](const Pair& p) {
            if (p.a != id && p.b != id) return false;
            pending.push_back(make_event(EventType::trigger_exit, p));
            return true;
        });
        touches.erase_if([&](const PairSet::Entry& e) { return e.a == id || e.b == id; });
    }

    void begin_step(float dt) {
        step_dt = dt;
        refresh_stale(true);
        bodies.for_each([&](BodyId, Body& body) {
            if (body.kind == BodyKind::fixed) return;
            btRigidBody& rb = *body.rb;
            if (std::exchange(body.turned, false) && body.kind == BodyKind::dynamic) rb.updateInertiaTensor();
            body.start = rb.getWorldTransform();
            bool moving = body.target_position || body.target_rotation;
            body.move_linear = body.move_angular = btVector3(0, 0, 0);
            if (moving) {
                btTransform target = body.start;
                if (body.target_position) target.setOrigin(to_bt(*body.target_position));
                if (body.target_rotation) target.setRotation(to_bt(*body.target_rotation));
                body.target_position.reset();
                body.target_rotation.reset();
                if (body.kind == BodyKind::kinematic) {
                    rb.setWorldTransform(target);
                    follow(body, false);
                    body.volumes_placed = true;
                } else {
                    btTransformUtil::calculateVelocity(body.start, target, dt, body.move_linear, body.move_angular);
                    body.own_linear = rb.getLinearVelocity();
                    body.own_angular = rb.getAngularVelocity();
                    rb.setLinearVelocity(body.own_linear + body.move_linear);
                    rb.setAngularVelocity(body.own_angular + body.move_angular);
                }
            }
            if (body.kind == BodyKind::dynamic) {
                glm::vec3 force = body.constant_force.force;
                if (body.constant_force.relative_force != glm::vec3(0.0f))  // else no rotation to work out
                    force += to_glm(body.start.getRotation()) * body.constant_force.relative_force;
                rb.applyCentralForce(to_bt(force + body.force));
            }
            body.force = glm::vec3(0.0f);
            body.stepped = rb.getWorldTransform();
        });
    }

    // Bodies Bullet moved, and bodies the rails moved, get their boxes for where they ended
    // (trigger tests and ray casts read them); the others kept the box Bullet gave them.
    void end_step() {
        stopped.clear();
        bodies.for_each([&](BodyId id, Body& body) {
            if (body.kind == BodyKind::fixed) return;
            btRigidBody& rb = *body.rb;
            if (body.kind == BodyKind::dynamic) {
                rb.setLinearVelocity(remove_move(rb.getLinearVelocity(), body.move_linear, body.own_linear));
                rb.setAngularVelocity(remove_move(rb.getAngularVelocity(), body.move_angular, body.own_angular));
            }
            // Not a finite pose: Bullet would drop the body from its world for good.
            const btTransform& pose = rb.getWorldTransform();
            if (!finite(to_glm(pose.getOrigin())) || !finite(pose.getBasis()) ||
                !finite(to_glm(rb.getLinearVelocity())) || !finite(to_glm(rb.getAngularVelocity()))) {
                place_body(body, body.start);
                rb.setLinearVelocity(btVector3(0, 0, 0));
                rb.setAngularVelocity(btVector3(0, 0, 0));
                stopped.push_back(id);
            }
            if (body.follow_rails) project(body);
            const bool placed = std::exchange(body.volumes_placed, false);
            if (rb.getWorldTransform() == body.stepped) {
                if (placed) update_volume_boxes(body);
                return;
            }
            follow(body, true);
            // A dynamic body's box from the step's start covers the whole of its way; if it
            // ended inside, the box stands (it only needs to hold the body), else it is redone.
            if (body.kind != BodyKind::dynamic || !inside_its_box(rb)) world.updateSingleAabb(&rb);
            for (ColliderId id : body.followers) world.updateSingleAabb(colliders.find(id)->object.get());
        });
        collect_events();
    }

    // The box only has to hold the shape for the tests until the next step (which works out
    // its own): Bullet's margin for contacts is room to spare.
    static bool inside_its_box(const btRigidBody& rb) {
        btVector3 low, high;
        rb.getCollisionShape()->getAabb(rb.getWorldTransform(), low, high);
        const btBroadphaseProxy* proxy = rb.getBroadphaseHandle();
        for (int axis = 0; axis < 3; ++axis)
            if (low[axis] < proxy->m_aabbMin[axis] || high[axis] > proxy->m_aabbMax[axis]) return false;
        return true;
    }

    void project(Body& body) {
        btRigidBody& rb = *body.rb;
        glm::vec3 position = to_glm(rb.getWorldTransform().getOrigin());
        glm::quat rotation = to_glm(rb.getWorldTransform().getRotation());
        // The hint's rail is the one the body was last held by: it keeps to it through crossings.
        auto on = rails.nearest(position, forward_of(rotation), body.capture_distance, &body.rail_hint,
                                body.rail_hint.rail);
        if (!on) return;
        const bool dynamic = body.kind == BodyKind::dynamic;
        // What gravity gave along the rail this step comes off again, from the speed and from
        // the way it made: gravity does not pile up while the rail holds the body, on a slope
        // either.
        const float slip = dynamic && body.use_gravity ? glm::dot(to_glm(gravity), on->tangent) * step_dt : 0.0f;
        place_body(body, btTransform(to_bt(align_to_tangent(rotation, *on)), to_bt(on->point - on->tangent * (slip * step_dt))));
        if (dynamic) {
            btVector3 tangent = to_bt(on->tangent);
            rb.setLinearVelocity(tangent * (rb.getLinearVelocity().dot(tangent) - slip));
            rb.setAngularVelocity(tangent * rb.getAngularVelocity().dot(tangent));
        }
    }

    // Puts the trigger first. Two triggers are ordered by key, so that finding them from either
    // side gives one pair; two solids add nothing.
    void add_trigger_pair(std::vector<Pair>& out, ColliderId self, bool self_trigger, ColliderId other) const {
        bool other_trigger = colliders.find(other)->trigger;
        if (self_trigger && other_trigger) out.push_back(ordered_pair(self, other));
        else if (self_trigger) out.push_back(make_pair(self, other));
        else if (other_trigger) out.push_back(make_pair(other, self));
    }

    static bool boxes_touch(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
        return TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
    }

    // Whether a volume holds (part of) another object at the end of the step.
    void test_trigger(const btCollisionObject* self, const btCollisionObject* other, std::vector<Pair>& out) {
        ColliderId id = colliders.id_at(std::uint32_t(self->getUserIndex2()));
        const Collider& trigger = *colliders.find(id);
        if (other->getUserIndex2() >= 0) {
            ColliderId other_id = colliders.id_at(std::uint32_t(other->getUserIndex2()));
            const Collider& o = *colliders.find(other_id);
            bool touching;
            if (o.built.convex) {
                touching = overlap(trigger.built, self->getWorldTransform(), o.built, other->getWorldTransform());
            } else {
                Touching test;
                world.contactPairTest(const_cast<btCollisionObject*>(self), const_cast<btCollisionObject*>(other), test);
                touching = test.touching;
            }
            if (touching) add_trigger_pair(out, id, true, other_id);
            return;
        }
        for (ColliderId child : body_at(other).children) {
            const Collider& c = *colliders.find(child);
            if (overlap(trigger.built, self->getWorldTransform(), c.built, other->getWorldTransform() * c.local))
                add_trigger_pair(out, id, true, child);
        }
    }

    // Trigger pairs overlapping at the end of the step, from the broadphase's pairs: every
    // object's box is up to date by now, and a pair may linger there after its boxes part.
    void overlapping_triggers(std::vector<Pair>& out) {
        const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            const btBroadphaseProxy* p0 = pairs[i].m_pProxy0;
            const btBroadphaseProxy* p1 = pairs[i].m_pProxy1;
            auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            bool t0 = is_trigger_object(o0), t1 = is_trigger_object(o1);
            if ((!t0 && !t1) || !boxes_touch(p0, p1)) continue;
            // Of two volumes, the one ordered first does the test.
            bool first = t0 && (!t1 || colliders.at_index(std::uint32_t(o0->getUserIndex2()))->key <
                                           colliders.at_index(std::uint32_t(o1->getUserIndex2()))->key);
            if (first) test_trigger(o0, o1, out);
            else test_trigger(o1, o0, out);
        }
    }

    // Fixed volumes holding (part of) a moving body's solid shape or own objects.
    void volume_triggers(std::vector<Pair>& out) {
        if (!volume_grid.built()) volume_grid.build(volumes.getCollisionObjectArray());
        auto look = [&](const btCollisionObject* other) {
            const btBroadphaseProxy* own = other->getBroadphaseHandle();
            volume_grid.query(own->m_aabbMin, own->m_aabbMax, [&](const btCollisionObject* volume) {
                if (!layers_match(volume->getBroadphaseHandle(), own)) return;
                // Of two volumes, the one ordered first does the test.
                if (is_trigger_object(other) && colliders.at_index(std::uint32_t(other->getUserIndex2()))->key <
                                                    colliders.at_index(std::uint32_t(volume->getUserIndex2()))->key)
                    test_trigger(other, volume, out);
                else
                    test_trigger(volume, other, out);
            });
        };
        bodies.for_each([&](BodyId, Body& body) {
            if (body.kind == BodyKind::fixed) return;
            if (body.rb->hasContactResponse()) look(body.rb.get());
            for (ColliderId id : body.followers) look(colliders.find(id)->object.get());
        });
    }

    // The volumes a sweep meets, as Bullet's own sweep would find them: the grid gives those
    // in the box the shape covers on its way, turning as it goes.
    void sweep_volumes(const btConvexShape* shape, const btTransform& from, const btTransform& to,
                       btCollisionWorld::ConvexResultCallback& sweep) {
        btVector3 linear, angular, low, high;
        btTransformUtil::calculateVelocity(from, to, 1.0f, linear, angular);
        btTransform turn(from.getBasis());
        shape->calculateTemporalAabb(turn, linear, angular, 1.0f, low, high);
        volume_grid.query(low + from.getOrigin(), high + from.getOrigin(), [&](const btCollisionObject* found) {
            auto* volume = const_cast<btCollisionObject*>(found);  // Bullet's queries take them so
            if (!sweep.needsCollision(volume->getBroadphaseHandle())) return;
            btCollisionWorld::objectQuerySingle(shape, from, to, volume, volume->getCollisionShape(),
                                                volume->getWorldTransform(), sweep, 0);
        });
    }

    // Trigger pairs crossed on the way: a fast body must not skip over a volume between steps.
    void swept_triggers(std::vector<Pair>& out) {
        struct Sweep : btCollisionWorld::ConvexResultCallback {
            int self_body;
            bool self_trigger;
            std::vector<std::pair<const btCollisionObject*, int>>& hits;
            Sweep(int b, bool t, std::vector<std::pair<const btCollisionObject*, int>>& h)
                : self_body(b), self_trigger(t), hits(h) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (!ConvexResultCallback::needsCollision(proxy)) return false;
                auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                if (object->getUserIndex() == self_body) return false;
                bool trigger = is_trigger_object(object);
                if (!trigger && !object->hasContactResponse()) return false;
                return self_trigger || trigger;
            }
            btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
                hits.emplace_back(result.m_hitCollisionObject,
                                  result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1);
                return m_closestHitFraction;  // stays 1: every object on the way, not the first
            }
        };
        bodies.for_each([&](BodyId id, Body& body) {
            if (body.kind == BodyKind::fixed) return;
            const btTransform& end = body.rb->getWorldTransform();
            for (ColliderId cid : body.colliders) {
                const Collider& c = *colliders.find(cid);
                if (!c.enabled || !c.built.convex) continue;
                // where the collider's centre went, before working out whole poses
                if ((end(c.local.getOrigin()) - body.start(c.local.getOrigin())).length() <= c.built.inner_radius)
                    continue;
                btTransform from = body.start * c.local, to = end * c.local;
                swept.clear();
                Sweep sweep(int(id.index), c.trigger, swept);
                sweep.m_collisionFilterGroup = group(body);
                sweep.m_collisionFilterMask = mask(body);
                const auto* shape = static_cast<const btConvexShape*>(c.built.shape.get());
                world.convexSweepTest(shape, from, to, sweep);
                if (volume_grid.built()) sweep_volumes(shape, from, to, sweep);
                for (auto [object, child] : swept)
                    if (auto other = collider_at(object, child)) add_trigger_pair(out, cid, c.trigger, *other);
            }
        });
    }

    // Solid pairs with contact points after the step. One that did not touch in the step before
    // enters, at its first point in Bullet's order.
    void touching_solids() {
        solids.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            // Without a compound on either side every point names the same pair: the first does.
            const bool one_pair = !is_compound(manifold->getBody0()) && !is_compound(manifold->getBody1());
            bool found = false;
            for (int j = 0; j < manifold->getNumContacts() && !(one_pair && found); ++j) {
                const btManifoldPoint& point = manifold->getContactPoint(j);
                // Bullet's speculative contacts for fast bodies lie further out.
                if (point.getDistance() > manifold->getContactBreakingThreshold()) continue;
                auto a = collider_at(manifold->getBody0(), point.m_index0);
                auto b = collider_at(manifold->getBody1(), point.m_index1);
                if (!a || !b) continue;
                found = true;
                if (!solids.insert(*a, *b) || touches.contains(*a, *b)) continue;
                const Pair pair = ordered_pair(*a, *b);
                const glm::vec3 normal = to_glm(point.m_normalWorldOnB);  // from body 1 towards body 0
                KeyedEvent event = make_event(EventType::collision_enter, pair);
                event.event.point = to_glm((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f);
                event.event.normal = pair.a == *a ? normal : -normal;
                keyed.push_back(event);
            }
        }
        std::swap(touches, solids);
    }

    bool is_compound(const btCollisionObject* object) const {
        return object->getUserIndex2() < 0 && object->getCollisionShape() == body_at(object).compound.get();
    }

    void collect_events() {
        now.clear();
        overlapping_triggers(now);
        if (volumes.getNumCollisionObjects() > 0) volume_triggers(now);
        swept_triggers(now);
        std::sort(now.begin(), now.end());
        now.erase(std::unique(now.begin(), now.end()), now.end());

        keyed.clear();
        keyed.insert(keyed.end(), pending.begin(), pending.end());
        pending.clear();
        const std::size_t pending_end = keyed.size();
        auto before = overlaps.begin();
        for (const Pair& pair : now) {
            while (before != overlaps.end() && *before < pair)
                keyed.push_back(make_event(EventType::trigger_exit, *before++));
            bool stayed = before != overlaps.end() && *before == pair;
            keyed.push_back(make_event(stayed ? EventType::trigger_stay : EventType::trigger_enter, pair));
            if (stayed) ++before;
        }
        for (; before != overlaps.end(); ++before) keyed.push_back(make_event(EventType::trigger_exit, *before));
        std::swap(overlaps, now);
        const std::size_t triggers_end = keyed.size();

        touching_solids();

        for (std::size_t i = 0; i < keyed.size(); ++i) keyed[i].seq = std::uint32_t(i);
        // The trigger events came in pair order: only the exits from between steps and the new
        // touches, both few, need sorting before the three runs are merged.
        auto by_key = [](const KeyedEvent& x, const KeyedEvent& y) {
            return std::tie(x.ka, x.kb, x.event.type, x.seq) < std::tie(y.ka, y.kb, y.event.type, y.seq);
        };
        KeyedEvent* const first = keyed.data();
        KeyedEvent* const triggers = first + pending_end;
        KeyedEvent* const new_touches = first + triggers_end;
        KeyedEvent* const last = first + keyed.size();
        std::sort(first, triggers, by_key);
        if (!std::is_sorted(triggers, new_touches, by_key)) std::sort(triggers, new_touches, by_key);
        std::sort(new_touches, last, by_key);
        std::array<std::pair<KeyedEvent*, KeyedEvent*>, 3> runs = {
            {{first, triggers}, {triggers, new_touches}, {new_touches, last}}};
        events.clear();
        for (;;) {
            std::pair<KeyedEvent*, KeyedEvent*>* next = nullptr;
            for (auto& run : runs)
                if (run.first != run.second && (!next || by_key(*run.first, *next->first))) next = &run;
            if (!next) break;
            events.push_back((next->first++)->event);
        }
    }

    struct RawHit {
        const btCollisionObject* object;
        int child;
        btScalar fraction;
        btVector3 normal;
    };

    // The ray's hits as Bullet reports them; all of them, or only the nearest.
    template <class Keep>
    void cast_raw(glm::vec3 origin, glm::vec3 end, std::uint32_t layer_mask, bool hit_triggers, bool every,
                  Keep&& keep) {
        struct Ray : btCollisionWorld::RayResultCallback {
            std::uint32_t layer_mask;
            bool hit_triggers, every;
            Keep& keep;
            Ray(std::uint32_t m, bool t, bool e, Keep& k) : layer_mask(m), hit_triggers(t), every(e), keep(k) {}
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                if (!(std::uint32_t(proxy->m_collisionFilterGroup) & layer_mask)) return false;
                auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                return is_trigger_object(object) ? hit_triggers : object->hasContactResponse();
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normal_in_world) override {
                btVector3 normal = normal_in_world ? result.m_hitNormalLocal
                                                   : result.m_collisionObject->getWorldTransform().getBasis() *
                                                         result.m_hitNormalLocal;
                keep(RawHit{result.m_collisionObject,
                            result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1,
                            result.m_hitFraction, normal});
                if (every) return m_closestHitFraction;
                m_closestHitFraction = result.m_hitFraction;
                m_collisionObject = result.m_collisionObject;
                return result.m_hitFraction;
            }
        };
        refresh_stale(false);
        Ray ray(layer_mask, hit_triggers, every, keep);
        world.rayTest(to_bt(origin), to_bt(end), ray);
        if (hit_triggers) volumes.rayTest(to_bt(origin), to_bt(end), ray);
    }

    static float ray_length(glm::vec3 origin, glm::vec3& direction, float max_distance) {
        require_finite(origin, "ray origin");
        require_finite(direction, "ray direction");
        float length = glm::length(direction);
        if (!(length > 0.0f)) fail("ray direction must not be zero");
        if (std::isnan(max_distance)) fail("ray max distance is not a number");
        direction /= length;
        return std::min(max_distance, max_ray_distance);
    }

    std::optional<RayHit> hit_of(const RawHit& raw, glm::vec3 origin, glm::vec3 direction, float max_distance) const {
        auto id = collider_at(raw.object, raw.child);
        if (!id) return std::nullopt;
        const Collider& c = *colliders.find(*id);
        float distance = float(raw.fraction) * max_distance;
        return RayHit{*id, c.body, c.user, origin + direction * distance, glm::normalize(to_glm(raw.normal)), distance};
    }

    std::optional<RayHit> cast_nearest(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                       std::uint32_t layer_mask, bool hit_triggers) {
        max_distance = ray_length(origin, direction, max_distance);
        if (max_distance <= 0.0f) return std::nullopt;
        std::optional<RawHit> nearest;
        auto keep = [&](const RawHit& hit) {
            if (!nearest || hit.fraction < nearest->fraction) nearest = hit;
        };
        cast_raw(origin, origin + direction * max_distance, layer_mask, hit_triggers, false, keep);
        if (!nearest) return std::nullopt;
        return hit_of(*nearest, origin, direction, max_distance);
    }

    std::vector<RayHit> cast_all(glm::vec3 origin, glm::vec3 direction, float max_distance, std::uint32_t layer_mask,
                                 bool hit_triggers) {
        max_distance = ray_length(origin, direction, max_distance);
        if (max_distance <= 0.0f) return {};
        std::vector<RawHit> raw;
        auto keep = [&](const RawHit& hit) { raw.push_back(hit); };
        cast_raw(origin, origin + direction * max_distance, layer_mask, hit_triggers, true, keep);
        std::vector<RayHit> hits;
        for (const RawHit& r : raw)
            if (auto hit = hit_of(r, origin, direction, max_distance)) hits.push_back(*hit);
        std::stable_sort(hits.begin(), hits.end(), [&](const RayHit& x, const RayHit& y) {
            return std::tie(x.distance, colliders.find(x.collider)->key) <
                   std::tie(y.distance, colliders.find(y.collider)->key);
        });
        // A mesh is hit once per triangle crossed; keep its nearest.
        std::vector<RayHit> unique;
        for (const RayHit& hit : hits)
            if (std::none_of(unique.begin(), unique.end(), [&](const RayHit& u) { return u.collider == hit.collider; }))
                unique.push_back(hit);
        return unique;
    }
};

World::World(glm::vec3 gravity) {
    require_finite(gravity, "gravity");
    impl_ = std::make_unique<Impl>(gravity);
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
World::~World() = default;

BodyId World::create_body(const BodyDesc& desc) {
    require_finite(desc.position, "body position");
    glm::quat rotation = require_rotation(desc.rotation, "body rotation");
    require_layer(desc.layer, "body");
    if (desc.kind != BodyKind::fixed) require_positive(desc.mass, "body mass");
    if (desc.follow_rails) {
        if (desc.kind == BodyKind::fixed) fail("a fixed body cannot follow rails");
        require_positive(desc.rail_capture_distance, "rail capture distance");
    }
    Body body;
    body.kind = desc.kind;
    body.mass = desc.mass;  // a kinematic body keeps it for when it turns dynamic
    body.use_gravity = desc.use_gravity;
    body.layer = desc.layer;
    body.order = desc.order;
    body.follow_rails = desc.follow_rails;
    body.capture_distance = desc.rail_capture_distance;
    body.start = btTransform(to_bt(rotation), to_bt(desc.position));
    for (auto* list : {&body.colliders, &body.children, &body.followers}) impl_->take_spare(*list);
    body.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, &impl_->empty);
    info.m_startWorldTransform = body.start;
    body.rb = std::make_unique<btRigidBody>(info);
    body.rb->setFlags(BT_DISABLE_WORLD_GRAVITY);  // per body; no gyroscopic term either
    BodyId id = impl_->bodies.insert(std::move(body));
    Body& stored = *impl_->bodies.find(id);
    stored.rb->setUserIndex(int(id.index));
    stored.rb->setUserIndex2(-1);
    impl_->attach(stored);
    return id;
}

void World::destroy_body(BodyId id) {
    Body* body = impl_->bodies.find(id);
    if (!body) return;
    for (ColliderId c : body->colliders) impl_->forget(c);
    impl_->detach(*body);
    for (ColliderId c : body->colliders) impl_->colliders.erase(c);
    for (auto* list : {&body->colliders, &body->children, &body->followers}) impl_->give_spare(*list);
    impl_->bodies.erase(id);
}

bool World::contains(BodyId id) const { return impl_->bodies.find(id) != nullptr; }

glm::vec3 World::position(BodyId id) const {
    return to_glm(impl_->body(id, "position").rb->getWorldTransform().getOrigin());
}

glm::quat World::rotation(BodyId id) const {
    return to_glm(impl_->body(id, "rotation").rb->getWorldTransform().getRotation());
}

void World::teleport(BodyId id, glm::vec3 position, glm::quat rotation) {
    Body& body = impl_->body(id, "teleport");
    require_finite(position, "teleport position");
    rotation = require_rotation(rotation, "teleport rotation");
    impl_->place_body(body, btTransform(to_bt(rotation), to_bt(position)));
    impl_->follow(body, true);
    impl_->mark_stale(id, body);
}

// Only remembered until the next step; a second call before then replaces the first. Fixed bodies
// ignore it.
void World::move_position(BodyId id, glm::vec3 position) {
    Body& body = impl_->body(id, "move_position");
    require_finite(position, "move_position target");
    if (body.kind != BodyKind::fixed) body.target_position = position;
}

void World::move_rotation(BodyId id, glm::quat rotation) {
    Body& body = impl_->body(id, "move_rotation");
    rotation = require_rotation(rotation, "move_rotation target");
    if (body.kind != BodyKind::fixed) body.target_rotation = rotation;
}

glm::vec3 World::linear_velocity(BodyId id) const {
    return to_glm(impl_->body(id, "linear_velocity").rb->getLinearVelocity());
}

void World::set_linear_velocity(BodyId id, glm::vec3 velocity) {
    Body& body = impl_->body(id, "set_linear_velocity");
    require_finite(velocity, "linear velocity");
    // A kinematic body gets its velocity from its moves, so a value set here is ignored after
    // being checked.
    if (body.kind == BodyKind::dynamic) body.rb->setLinearVelocity(to_bt(velocity));
}

glm::vec3 World::angular_velocity(BodyId id) const {
    return to_glm(impl_->body(id, "angular_velocity").rb->getAngularVelocity());
}

void World::set_angular_velocity(BodyId id, glm::vec3 velocity) {
    Body& body = impl_->body(id, "set_angular_velocity");
    require_finite(velocity, "angular velocity");
    if (body.kind == BodyKind::dynamic) body.rb->setAngularVelocity(to_bt(velocity));
}

// Goes by speed because moving bodies are kept from sleeping in Bullet, so its activation state
// would tell nothing.
bool World::is_resting(BodyId id) const {
    const Body& body = impl_->body(id, "is_resting");
    return body.kind == BodyKind::fixed || (body.rb->getLinearVelocity().length() < resting_speed &&
                                            body.rb->getAngularVelocity().length() < resting_speed);
}

// The gathered force goes too, or the next step would set the body moving again. Gravity and the
// constant force go on acting.
void World::put_to_rest(BodyId id) {
    Body& body = impl_->body(id, "put_to_rest");
    body.rb->setLinearVelocity(btVector3(0, 0, 0));
    body.rb->setAngularVelocity(btVector3(0, 0, 0));
    body.force = glm::vec3(0.0f);
}

float World::mass(BodyId id) const { return impl_->body(id, "mass").mass; }

void World::set_mass(BodyId id, float mass) {
    Body& body = impl_->body(id, "set_mass");
    require_positive(mass, "mass");
    // The inertia depends on the mass, so the Bullet side is rebuilt. For a kinematic body the
    // value is only stored until it turns dynamic.
    impl_->rebuild(body, [&] { body.mass = mass; });
}

bool World::use_gravity(BodyId id) const { return impl_->body(id, "use_gravity").use_gravity; }

void World::set_use_gravity(BodyId id, bool use) {
    Body& body = impl_->body(id, "set_use_gravity");
    body.use_gravity = use;
    // No rebuild is needed for an acceleration alone. A kinematic body gets the setting from
    // attach when it turns dynamic.
    if (body.kind == BodyKind::dynamic) body.rb->setGravity(use ? impl_->gravity : btVector3(0, 0, 0));
}

BodyKind World::kind(BodyId id) const { return impl_->body(id, "kind").kind; }

void World::set_kinematic(BodyId id, bool kinematic) {
    Body& body = impl_->body(id, "set_kinematic");
    if (body.kind == BodyKind::fixed) fail("set_kinematic: body " + describe(id) + " is fixed");
    BodyKind kind = kinematic ? BodyKind::kinematic : BodyKind::dynamic;
    if (body.kind == kind) return;
    if (kind == BodyKind::dynamic)
        for (ColliderId c : body.colliders)
            if (!impl_->colliders.find(c)->built.convex)
                fail("set_kinematic: body " + describe(id) + " has a mesh or heightfield and cannot be dynamic");
    impl_->rebuild(body, [&] { body.kind = kind; });
    put_to_rest(id);
    impl_->place_body(body, body.rb->getWorldTransform());
}

std::uint32_t World::layer(BodyId id) const { return impl_->body(id, "layer").layer; }

void World::set_layer(BodyId id, std::uint32_t layer) {
    Body& body = impl_->body(id, "set_layer");
    require_layer(layer, "set_layer");
    // Rebuilt because the group and mask are given to Bullet when an object is added. Trigger
    // pairs that the new layer rules out report their exit with the next step.
    impl_->rebuild(body, [&] { body.layer = layer; });
}

void World::add_force(BodyId id, glm::vec3 force) {
    Body& body = impl_->body(id, "add_force");
    require_finite(force, "force");
    // Calls add up until the next step takes the sum.
    body.force += force;
}

void World::set_constant_force(BodyId id, const ConstantForce& force) {
    Body& body = impl_->body(id, "set_constant_force");
    require_finite(force.force, "constant force");
    require_finite(force.relative_force, "constant relative force");
    // Replaces the previous constant force rather than adding to it, and acts in each step until
    // changed.
    body.constant_force = force;
}

void World::set_follow_rails(BodyId id, bool follow, float capture_distance) {
    Body& body = impl_->body(id, "set_follow_rails");
    // The distance is checked and stored only when following is turned on; turning it off keeps
    // the old one.
    if (follow) {
        if (body.kind == BodyKind::fixed) fail("set_follow_rails: body " + describe(id) + " is fixed");
        require_positive(capture_distance, "rail capture distance");
        body.capture_distance = capture_distance;
    }
    body.follow_rails = follow;
}

ColliderId World::add_collider(BodyId body_id, const ColliderDesc& desc) {
    Body& body = impl_->body(body_id, "add_collider");
    require_finite(desc.position, "collider position");
    glm::quat rotation = require_rotation(desc.rotation, "collider rotation");
    Collider collider;
    collider.built = build_shape(desc.shape);
    if (!collider.built.convex) {
        if (desc.is_trigger) fail("a trigger must be a box, sphere or capsule");
        if (body.kind == BodyKind::dynamic) fail("a mesh or heightfield needs a fixed or kinematic body");
    }
    collider.body = body_id;
    collider.user = desc.user;
    collider.trigger = desc.is_trigger;
    collider.enabled = desc.enabled;
    collider.local = btTransform(to_bt(rotation), to_bt(desc.position)) * collider.built.offset;
    if (collider.trigger || !collider.built.convex) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, collider.built.shape.get());
        collider.object = std::make_unique<btRigidBody>(info);
        collider.object->setUserIndex(int(body_id.index));
    }
    ColliderId id;
    impl_->rebuild(body, [&] {
        id = impl_->colliders.insert(std::move(collider));
        Collider& stored = *impl_->colliders.find(id);
        stored.key = {body.order, desc.order, id.index};
        if (stored.object) stored.object->setUserIndex2(int(id.index));
        body.colliders.push_back(id);
    });
    return id;
}

void World::remove_collider(ColliderId id) {
    Collider* collider = impl_->colliders.find(id);
    if (!collider) return;
    // A live collider always has a live body, since destroying a body erases its colliders as
    // well.
    Body& body = *impl_->bodies.find(collider->body);
    // Comes before the erasure, because the exit events are built from the collider.
    impl_->forget(id);
    impl_->rebuild(body, [&] {
        std::erase(body.colliders, id);
        impl_->colliders.erase(id);
    });
}

bool World::contains(ColliderId id) const { return impl_->colliders.find(id) != nullptr; }

void World::set_collider_enabled(ColliderId id, bool enabled) {
    Collider& collider = impl_->collider(id, "set_collider_enabled");
    // Setting the same state again must not rebuild, nor make lasting contacts begin anew.
    if (collider.enabled == enabled) return;
    // Exits are noted while disabling; when the collider comes back, the next step finds its pairs
    // as new ones.
    if (!enabled) impl_->forget(id);
    impl_->rebuild(*impl_->bodies.find(collider.body), [&] { collider.enabled = enabled; });
}

void World::set_collider_shape(ColliderId id, const Shape& shape, glm::vec3 position) {
    Collider& collider = impl_->collider(id, "set_collider_shape");
    require_finite(position, "collider position");
    BuiltShape built = build_shape(shape);
    if (built.convex != collider.built.convex) fail("set_collider_shape cannot turn a convex shape into a mesh or back");
    impl_->rebuild(*impl_->bodies.find(collider.body), [&] {
        btTransform base = collider.local * collider.built.offset.inverse();
        base.setOrigin(to_bt(position));
        collider.built = std::move(built);
        collider.local = base * collider.built.offset;
        if (collider.object) collider.object->setCollisionShape(collider.built.shape.get());
    });
}

bool World::collider_enabled(ColliderId id) const { return impl_->collider(id, "collider_enabled").enabled; }

BodyId World::body_of(ColliderId id) const { return impl_->collider(id, "body_of").body; }

void World::set_layers_collide(std::uint32_t a, std::uint32_t b, bool collide) {
    require_layer(a, "set_layers_collide");
    require_layer(b, "set_layers_collide");
    auto set = [&](std::uint32_t x, std::uint32_t y) {
        impl_->masks[x] = collide ? impl_->masks[x] | (1u << y) : impl_->masks[x] & ~(1u << y);
    };
    set(a, b);
    set(b, a);
    // Bullet keeps the pairs it has; new masks only count once the proxies are made again.
    for (btCollisionWorld* world : {static_cast<btCollisionWorld*>(&impl_->world), &impl_->volumes}) {
        btCollisionObjectArray& objects = world->getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            objects[i]->getBroadphaseHandle()->m_collisionFilterMask = impl_->mask(impl_->body_at(objects[i]));
            world->refreshBroadphaseProxy(objects[i]);
        }
    }
}

bool World::layers_collide(std::uint32_t a, std::uint32_t b) const {
    require_layer(a, "layers_collide");
    require_layer(b, "layers_collide");
    return impl_->masks[a] & (1u << b);
}

void World::step(float dt) {
    if (!(dt > 0.0f) || !std::isfinite(dt)) fail("step needs a positive time, got " + std::to_string(dt));
    impl_->begin_step(dt);
    // Zero substeps tells Bullet to advance once by exactly dt, without saving up time or
    // interpolating, so one call here is one step and one set of events.
    impl_->world.stepSimulation(dt, 0, dt);
    impl_->end_step();
}

std::span<const Event> World::events() const { return impl_->events; }
std::span<const BodyId> World::stopped_bodies() const { return impl_->stopped; }

std::optional<RayHit> World::raycast(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                     std::uint32_t layer_mask, bool hit_triggers) const {
    return impl_->cast_nearest(origin, direction, max_distance, layer_mask, hit_triggers);
}

std::vector<RayHit> World::raycast_all(glm::vec3 origin, glm::vec3 direction, float max_distance,
                                       std::uint32_t layer_mask, bool hit_triggers) const {
    return impl_->cast_all(origin, direction, max_distance, layer_mask, hit_triggers);
}

// Changes to the rails are felt in the next step, when following bodies are put on their track.
RailNetwork& World::rails() { return impl_->rails; }
const RailNetwork& World::rails() const { return impl_->rails; }

}  // namespace qx::phys
