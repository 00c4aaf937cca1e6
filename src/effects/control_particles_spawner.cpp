/*
 * Attaches a bubble to the force field's object tree at start, then lets routines carry it on. A
 * bubble that is not a starter goes from start to AddToList, which registers it and then hands
 * over to Expand or Deactivate. Collisions are handled apart from that chain and need only the
 * emitter that start looked up or the scene gave.
 */
#include "effects/control_particles_spawner.hpp"

#include "combat/force_field.hpp"
#include "foundation/frame_timer.hpp"
#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/physics/components.hpp"

namespace qx {

void ControlParticlesSpawner::start() {
    GameObject& root = require(engine().find(names::ForceFieldBasicMultiple01_Mobile), "the force field's root object");
    go = root;
    forcefield = root.get_component<ForceField>();
    // An emitter set by the scene is kept; go and forcefield, in contrast, are overwritten on each
    // start.
    if (!cps) {
        Transform& sparks = require(root.transform().child(1), [&] { return "the second child of " + root.path(); });
        cps = sparks.game_object().get_component<ParticleSystem>();
    }
    transform().set_parent(&require(root.transform().child(0), [&] { return "the first child of " + root.path(); }));
    // A starter bubble skips the whole chain, so it is neither listed a second time nor scaled or
    // hidden from here.
    if (!isStarterObject) start_routine(AddToList());
}

Routine ControlParticlesSpawner::AddToList() {
    co_await seconds(0.01f);
    forcefield->ForceFields.emplace_back(game_object());
    // The field's state is read after the wait, so a field switched during that moment is met in
    // its new state.
    start_routine(forcefield->isActive ? Expand() : Deactivate());
}

// The scale runs evenly from 0 to 9 over two seconds, 4.5 after the first. FrameTimer gives
// exactly 1 on its last step, so the bubble ends at 9 whatever the frame rate.
Routine ControlParticlesSpawner::Expand() {
    for (FrameTimer grow(2);;) {
        tmp9 = lerp(0, 9, grow.advance(engine().time().delta()));
        transform().set_local_scale(glm::vec3(tmp9));
        if (grow.done()) break;
        co_await next_frame();
    }
    co_await next_frame();
}

Routine ControlParticlesSpawner::Deactivate() {
    co_await next_frame();
    game_object().set_active(false);
}

void ControlParticlesSpawner::on_collision_enter(const Collision& collision) {
    GameObject& bullet = *collision.game_object;
    if (!bullet.compare_tag(tags::bullet1)) return;
    // The bullet is switched off, not destroyed, so its position can still be read for the spark.
    bullet.set_active(false);
    cps->transform().set_position(bullet.transform().position());
    cps->emit(1);
}

void ControlParticlesSpawner::describe(Schema<ControlParticlesSpawner>& s) {
    s.field("cps", &ControlParticlesSpawner::cps)
        .field("isStarterObject", &ControlParticlesSpawner::isStarterObject)
        .field("forcefield", &ControlParticlesSpawner::forcefield)
        .field("tmp9", &ControlParticlesSpawner::tmp9)
        .field("go", &ControlParticlesSpawner::go)
        .operation("AddToList", &ControlParticlesSpawner::AddToList)
        .operation("Expand", &ControlParticlesSpawner::Expand)
        .operation("Deactivate", &ControlParticlesSpawner::Deactivate);
}

}  // namespace qx
