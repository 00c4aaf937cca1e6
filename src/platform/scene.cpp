/*
 * Keeps the poses of the object tree, passes component switches and timed calls on to the world
 * and the engine, and supplies the memory components live in. A Transform stores its local pose
 * and caches its world matrix: the setters end in mark_dirty, which flags the subtree, and
 * local_to_world rebuilds a matrix only when it is next read. Changes of activity are recorded
 * here first and then handed to World, which does the switching. Components are owned by their
 * GameObject and come from slabs sorted by size, through their operator new.
 */
#include "platform/scene.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include <glm/gtc/matrix_transform.hpp>
#include <sanitizer/asan_interface.h>

#include "platform/engine.hpp"
#include "platform/world.hpp"
#include "platform/math.hpp"
#include "platform/reflection.hpp"

namespace qx {

namespace {
// One counter for all transforms: each mark_dirty takes the next number, and the descendants it
// reaches get the same number as the transform that changed.
std::uint64_t next_stamp = 0;
}

// ---- Component ----

Engine& Component::engine() const { return game_object_->engine(); }

std::string_view Component::type_name() const {
    const TypeInfo* type = type_info();
    return type ? std::string_view(type->name) : "Component";
}

// The flag is stored even on an inactive object, but go_live and go_dead run only when the object
// is active and the component is not marked for destruction. A Transform cannot be switched off:
// the cast ends the call before anything is stored.
void Component::set_enabled(bool on) {
    if (enabled_ == on || dynamic_cast<Transform*>(this)) return;
    enabled_ = on;
    if (!game_object_->active_in_hierarchy() || destroy_marked_) return;
    if (on && !live_) game_object_->world_->go_live(*this);
    if (!on && live_) game_object_->world_->go_dead(*this);
}

// ---- Behaviour ----

RoutineHandle Behaviour::start_routine(Routine routine) {
    // An inactive object gets an error report and a handle with id 0, which stop_routine and
    // routine_running take to mean no routine.
    if (!game_object().active_in_hierarchy()) {
        engine().report_error(this, "start_routine", "cannot start a routine on an inactive object");
        return {};
    }
    return RoutineHandle(engine().scheduler().start(std::move(routine), this));
}

void Behaviour::stop_routine(RoutineHandle handle) {
    if (handle.id() != 0) engine().scheduler().stop(handle.id());
}

void Behaviour::stop_all_routines() { engine().scheduler().stop_routines_of(this); }

bool Behaviour::routine_running(RoutineHandle handle) const {
    return handle.id() != 0 && engine().scheduler().running(handle.id());
}

// The single calls pass an interval of 0; only invoke_repeating hands on one of its own.
void Behaviour::invoke(std::string_view operation, float delay) { engine().schedule_invoke(*this, operation, delay, 0); }

void Behaviour::invoke(std::string_view operation, float delay, Value arg) {
    engine().schedule_invoke(*this, operation, delay, 0, std::move(arg));
}

void Behaviour::invoke_repeating(std::string_view operation, float delay, float interval) {
    engine().schedule_invoke(*this, operation, delay, interval);
}

void Behaviour::cancel_invoke(std::string_view operation) { engine().cancel_invoke(*this, operation); }

void Behaviour::cancel_invoke() { engine().cancel_invoke(*this, {}); }

bool Behaviour::is_invoking(std::string_view operation) const { return engine().is_invoking(*this, operation); }

// ---- Transform ----

void Transform::mark_dirty() {
    stamp_ = ++next_stamp;
    if (dirty_) return;  // a dirty transform's descendants are dirty already
    dirty_ = true;
    if (children_.empty()) return;
    // Without recursion, as everything that walks a tree here: a tree may nest very deep. The
    // list keeps its room, so moving objects allocates nothing frame after frame.
    thread_local std::vector<Transform*> todo;
    todo.assign(children_.begin(), children_.end());
    while (!todo.empty()) {
        Transform* t = todo.back();
        todo.pop_back();
        t->stamp_ = next_stamp;
        if (t->dirty_) continue;
        t->dirty_ = true;
        todo.insert(todo.end(), t->children_.begin(), t->children_.end());
    }
}

void Transform::set_local_position(glm::vec3 p) {
    local_position_ = p;
    mark_dirty();
}

void Transform::set_local_rotation(glm::quat r) {
    // A quaternion off unit length would bring unwanted scale or skew into the matrix that
    // mat4_cast makes of it.
    local_rotation_ = glm::normalize(r);
    mark_dirty();
}

void Transform::set_local_scale(glm::vec3 s) {
    local_scale_ = s;
    mark_dirty();
}

// The reference is to the cached matrix itself, so a caller that needs the old value after a move
// has to copy it.
const glm::mat4& Transform::local_to_world() const {
    if (!dirty_) return world_;
    // Reads the parent's world_ directly, so the parent has to be mended before the child. With
    // scale (2, 1, 1) and no rotation, column 0 becomes (2, 0, 0, 0); the position goes into
    // column 3.
    const auto mend = [](const Transform& t) {
        // translate * rotate * scale, written out: the two products only copy and scale columns.
        glm::mat4 local = glm::mat4_cast(t.local_rotation_);
        for (int i = 0; i < 3; ++i) local[i] *= t.local_scale_[i];
        local[3] = glm::vec4(t.local_position_, 1);
        t.world_ = t.parent_ ? t.parent_->world_ * local : local;
        t.dirty_ = false;
    };
    // With no parent or a clean one, this transform alone needs mending and no chain has to be
    // gathered.
    if (!parent_ || !parent_->dirty_) {
        mend(*this);
        return world_;
    }
    // Dirty ancestors are mended from the top down; above a clean one all are clean.
    thread_local std::vector<const Transform*> chain;
    chain.clear();
    for (const Transform* t = this; t && t->dirty_; t = t->parent_) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) mend(**it);
    return world_;
}

// Composes the local rotations up to the root instead of taking them from the matrix, where scale
// is mixed in. Each parent goes on the left, so the child's own turn applies first.
glm::quat Transform::rotation() const {
    glm::quat r = local_rotation_;
    for (const Transform* t = parent_; t; t = t->parent_) r = t->local_rotation_ * r;
    return r;
}

// A product per axis that ignores the rotations between levels, so under an unevenly scaled parent
// a turned child gets only an approximation of what its matrix does.
glm::vec3 Transform::lossy_scale() const {
    glm::vec3 s = local_scale_;
    for (const Transform* t = parent_; t; t = t->parent_) s *= t->local_scale_;
    return s;
}

void Transform::set_position(glm::vec3 p) {
    set_local_position(parent_ ? glm::vec3(parent_->world_to_local() * glm::vec4(p, 1)) : p);
}

void Transform::set_rotation(glm::quat r) {
    set_local_rotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

// Both fields are written before the one mark_dirty, so the pair counts as a single change with
// one stamp.
void Transform::set_position_and_rotation(glm::vec3 p, glm::quat r) {
    if (parent_) {
        local_position_ = glm::vec3(parent_->world_to_local() * glm::vec4(p, 1));
        local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
    } else {
        local_position_ = p;
        local_rotation_ = glm::normalize(r);
    }
    mark_dirty();
}

glm::vec3 Transform::euler_angles() const { return to_euler(rotation()); }
void Transform::set_euler_angles(glm::vec3 d) { set_rotation(from_euler(d)); }
glm::vec3 Transform::local_euler_angles() const { return to_euler(local_rotation_); }
void Transform::set_local_euler_angles(glm::vec3 d) { set_local_rotation(from_euler(d)); }

void Transform::translate(glm::vec3 delta, bool world_space) {
    // A local delta is turned by the world rotation but not scaled, so (0, 0, 1) moves the object
    // one world unit along its own z whatever its scale.
    set_position(position() + (world_space ? delta : rotation() * delta));
}

void Transform::rotate(glm::vec3 euler_degrees, bool world_space) {
    glm::quat q = from_euler(euler_degrees);
    // Multiplying on the left turns about the world's axes, on the right about the object's own.
    if (world_space) set_rotation(q * rotation());
    else set_local_rotation(local_rotation_ * q);
}

void Transform::look_at(glm::vec3 target, glm::vec3 up) {
    glm::vec3 dir = target - position();
    // This is a squared length, so a target nearer than about 1e-6 units leaves the rotation
    // alone: it gives no direction to face.
    if (glm::dot(dir, dir) < 1e-12f) return;
    set_rotation(look_rotation(dir, up));
}

int Transform::sibling_index() const {
    if (parent_) {
        auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
        return static_cast<int>(it - parent_->children_.begin());
    }
    const auto& roots = game_object().engine().roots();
    auto it = std::find(roots.begin(), roots.end(), &game_object());
    // -1 stands for a parentless object that the engine's roots do not list.
    return it == roots.end() ? -1 : static_cast<int>(it - roots.begin());
}

void Transform::set_parent(Transform* parent, bool world_position_stays) {
    if (parent == parent_) return;
    World& world = *game_object().world_;
    // is_child_of counts a transform as its own child, so this also turns away an attempt to
    // parent an object to itself.
    if (parent && parent->is_child_of(*this)) {
        game_object().engine().log().error(game_object().path() + ": cannot become a child of its own descendant " +
                           parent->game_object().path());
        return;
    }
    // The world pose has to be read before reparent, since these getters go through the current
    // parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossy_scale();
    world.reparent(*this, parent);
    if (world_position_stays) {
        if (parent_) {
            local_position_ = glm::vec3(parent_->world_to_local() * glm::vec4(wp, 1));
            local_rotation_ = glm::normalize(glm::inverse(parent_->rotation()) * wr);
            glm::vec3 ps = parent_->lossy_scale();
            // Divides out the new parent's scale axis by axis: a world scale of 6 under a parent
            // of 2 gives a local 3. Where the parent's scale is 0 the world value is kept, which
            // avoids dividing by zero.
            local_scale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                     ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            local_position_ = wp;
            local_rotation_ = wr;
            local_scale_ = ws;
        }
    }
    dirty_ = false;  // force the walk below to reach every descendant
    mark_dirty();
    GameObject* go = &game_object();
    // The new ancestors may be active where the old ones were not, or the reverse, so activity is
    // worked out again once the pose is settled.
    world.refresh_activation({&go, 1});
}

// Goes down one name at a time, takes the first child that matches and does not turn back: with
// two children named "a", "a/b" is looked for only under the first. An empty path gives this
// transform itself, and "a/" finds the same as "a".
Transform* Transform::find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->game_object().name == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
    }
    return const_cast<Transform*>(at);
}

// Counts the transform itself, so it is true when ancestor is this very object.
bool Transform::is_child_of(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// ---- GameObject ----

GameObject::GameObject(Engine& engine, World& world, std::string n) : name(std::move(n)), engine_(&engine), world_(&world) {
    // The Transform is attached first, so the destructor, popping from the back, destroys later
    // components while it still exists.
    transform_ = static_cast<Transform*>(attach(std::make_unique<Transform>(), detail::component_kind<Transform>()));
}

GameObject::~GameObject() {
    // Components go first, newest first, while the object is still whole.
    while (!components_.empty()) components_.pop_back();
}

// ---- component storage ----

namespace {

// Slabs carved into blocks of one size; freed blocks wait for the next component of that size.
// Never given back: a scene's components come again with the next load. A waiting block is
// poisoned for the address sanitizer, which still catches a component used after its end.
class ComponentSlabs {
public:
    // A waiting block keeps its next pointer in its own first bytes, so the grain must not be
    // smaller than a pointer.
    static constexpr std::size_t grain = 8;
    static constexpr std::size_t classes = 96;  // up to 768 bytes; larger components use the heap
    static constexpr std::size_t slab_bytes = 64 * 1024;

    static ComponentSlabs& instance() {
        static auto* slabs = new ComponentSlabs;  // outlives every engine, static ones too
        return *slabs;
    }
    void* take(std::size_t size) {
        const std::size_t c = class_of(size);
        if (c >= classes) return ::operator new(size);
        std::lock_guard lock(mutex_);
        if (!free_[c]) carve(c);
        Block* b = free_[c];
        // Has to come before b->next is read, because the link lies inside the poisoned block.
        ASAN_UNPOISON_MEMORY_REGION(b, (c + 1) * grain);
        free_[c] = b->next;
        return b;
    }
    void give(void* p, std::size_t size) noexcept {
        const std::size_t c = class_of(size);
        if (c >= classes) return ::operator delete(p);
        std::lock_guard lock(mutex_);
        auto* b = static_cast<Block*>(p);
        // The link is written while the block is still open to access; poisoning comes last, the
        // reverse of the order in take.
        b->next = free_[c];
        free_[c] = b;
        ASAN_POISON_MEMORY_REGION(b, (c + 1) * grain);
    }

private:
    struct Block {
        Block* next;
    };
    // Rounds up to whole grains: sizes 1 to 8 give class 0, 9 to 16 class 1, and 768 gives 95, the
    // last class the slabs serve.
    static std::size_t class_of(std::size_t size) { return size == 0 ? 0 : (size - 1) / grain; }
    void carve(std::size_t c) {
        const std::size_t block = (c + 1) * grain;
        // As many blocks as fit the slab: for 24-byte blocks, 65536 / 24 gives 2730.
        const std::size_t n = std::max<std::size_t>(slab_bytes / block, 16);
        auto* slab = static_cast<char*>(::operator new(block * n));
        slabs_.push_back(slab);  // held, not lost, while its blocks wait
        // Threaded so that blocks go out in address order.
        for (std::size_t i = n; i-- > 0;) {
            auto* b = reinterpret_cast<Block*>(slab + i * block);
            b->next = free_[c];
            free_[c] = b;
        }
        ASAN_POISON_MEMORY_REGION(slab, block * n);
    }
    std::mutex mutex_;
    Block* free_[classes] = {};
    std::vector<char*> slabs_;
};

}  // namespace

void* Component::operator new(std::size_t size) { return ComponentSlabs::instance().take(size); }
// The size picks the free list, so it has to be the same one that operator new was given.
void Component::operator delete(void* p, std::size_t size) noexcept { ComponentSlabs::instance().give(p, size); }

void hook_failed(Component& c, const char* where, const std::exception& e) { c.engine().report_error(&c, where, e.what()); }

ComponentKind detail::component_kinds[detail::max_component_kinds];

// Numbers start at 1, so 0 is never handed out. A type and runners pair that is already in the
// table gets its earlier number back, and a full table ends the program instead of writing past
// its end.
std::uint16_t detail::make_component_kind(const TypeInfo* type, const HookRunner* runners) {
    static std::mutex mutex;
    static std::size_t count = 1;
    std::lock_guard lock(mutex);
    for (std::size_t k = 1; k < count; ++k) {
        if (component_kinds[k].type == type && component_kinds[k].runners == runners) return static_cast<std::uint16_t>(k);
    }
    if (count == max_component_kinds) {
        std::fputs("qx: more component types than max_component_kinds\n", stderr);
        std::abort();
    }
    component_kinds[count] = {type, runners};
    return static_cast<std::uint16_t>(count++);
}

Component* GameObject::attach(std::unique_ptr<Component> c, std::uint16_t kind) {
    Component* raw = c.get();
    // The owner and the kind are set before the world hears of the component, so
    // component_attached gets one that already knows its object.
    raw->game_object_ = this;
    raw->kind_ = kind;
    components_.push_back(std::move(c));
    world_->component_attached(*raw);
    return raw;
}

Component* GameObject::add_component(const TypeInfo& type) {
    if (!type.create) {
        engine_->log().error(path() + ": the component type " + type.name + " cannot be added");
        return nullptr;
    }
    return type.create(*this);
}

void GameObject::set_tag(std::string_view tag) {
    if (tag == tag_) return;
    world_->set_tag(*this, tag);
}

void GameObject::set_active(bool active) {
    if (active == active_self_) return;
    active_self_ = active;
    GameObject* self = this;
    world_->refresh_activation({&self, 1});
}

std::string GameObject::path() const {
    std::string p = name;
    for (const Transform* t = transform_->parent(); t; t = t->parent()) {
        const GameObject& g = t->game_object();
        // Stops below the two holding objects, so their names stay out of the path: a part of a
        // template reads like "Car/Wheel".
        if (&g == &world_->template_holder() || &g == &world_->staging()) break;
        p = g.name + "/" + p;
    }
    return p;
}

bool GameObject::is_template() const {
    // The walk starts at the object itself, so the template holder counts as a template too.
    for (const Transform* t = transform_; t; t = t->parent()) {
        if (&t->game_object() == &world_->template_holder()) return true;
    }
    return false;
}

}  // namespace qx
