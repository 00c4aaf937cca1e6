/*
 * Lowers a tower and later makes it ready to rise again. Reset starts StartReset, which plays the
 * descent, takes the tower off the tally and then disables this component. ReLoad replaces the
 * wreck with a fresh copy of the template, links it to this object and appends it to the manager's
 * lists. start must run before Reset, because StartReset uses the audio source and tally it looks
 * up.
 */
#include "combat/tower_resetter.hpp"

#include "combat/health.hpp"
#include "combat/tower_manager.hpp"
#include "foundation/literals.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/engine.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {

void TowerResetter::start() {
    audioSource = get_component<AudioSource>();
    GameObject* tally = engine().find_with_tag(tags::EnemyMoniter);
    enemyMoniter = tally ? tally->get_component<qx::EnemyMoniter>() : nullptr;
}

void TowerResetter::Reset() { start_routine(StartReset()); }

Routine TowerResetter::StartReset() {
    co_await seconds(1);
    towerAnim->play(clips::Down);
    audioSource->clip = audioClipDescend;
    audioSource->play();
    if (MeshRenderer* pipe = pPipe1->get_component<MeshRenderer>()) pipe->material().set_texture_offset(props::MainTex, {0.25f, 0});
    enemyMoniter->RemoveTower(game_object());
    // The component stays enabled for 2 s after the descent begins, and is switched off only then.
    co_await seconds(2);
    set_enabled(false);
}

void TowerResetter::ReLoad() {
    // The remains may have been cleared by an earlier rebuild.
    if (Transform* remains = wreckHolder->child(0)) engine().destroy(remains->game_object());
    Transform& base = *pCylinder1;
    // The copy becomes a child of the cylinder, so it moves with it, and starts 4 units above it.
    GameObject& copy = engine().instantiate(*TowerEnemy, base.position() + glm::vec3(0, 4, 0), base.rotation(), &base);
    aimGun = copy.get_component_in_children<AimGun>(true);
    // The hit target is found by position, not by name: it must stay the template's second child.
    // Without one, the manager gets an empty entry.
    Transform* target = copy.transform().child(1);
    weaponsTarget = target ? &target->game_object() : nullptr;
    // A template cannot point at the scene's tower, keeper and manager; the new target's Health
    // needs them to leave the manager's lists and be rebuilt once more.
    if (Health* health = target ? target->game_object().get_component<Health>() : nullptr) {
        health->TowerDefenseObject = game_object();
        health->towerResetter = this;
        health->towerManager = towerManager;
    }

    TowerManager& manager = *towerManager;
    // The rebuilt tower goes to the end of the lists, so its index may differ from the one it had
    // before.
    manager.tower.emplace_back(game_object());
    manager.aimGun.push_back(aimGun);
    manager.weaponsTarget.push_back(weaponsTarget);
    // The manager's other two lists get their entries too, so all five stay in step.
    manager.turretActive.push_back(false);
    Animation* rise = nullptr;
    for (Animation* a : game_object().get_components_in_children<Animation>(true)) {
        // The children may hold other animations; the first one that knows the "Up" clip is taken,
        // because that is the clip SelectTower plays.
        if (a->state(clips::Up)) {
            rise = a;
            break;
        }
    }
    // An entry is added even when no such animation was found, which keeps the list lengths equal.
    manager.turretAnims.emplace_back(rise);
}

void TowerResetter::describe(Schema<TowerResetter>& s) {
    s.field("TowerEnemy", &TowerResetter::TowerEnemy)
        .field("pCylinder1", &TowerResetter::pCylinder1)
        .field("aimGun", &TowerResetter::aimGun)
        .field("weaponsTarget", &TowerResetter::weaponsTarget)
        .field("towerManager", &TowerResetter::towerManager)
        .field("wreckHolder", &TowerResetter::wreckHolder)
        .field("audioClipDescend", &TowerResetter::audioClipDescend)
        .field("audioSource", &TowerResetter::audioSource)
        .field("towerAnim", &TowerResetter::towerAnim)
        .field("pPipe1", &TowerResetter::pPipe1)
        .field("enemyMoniter", &TowerResetter::enemyMoniter)
        .operation("Reset", &TowerResetter::Reset)
        .operation("StartReset", &TowerResetter::StartReset)
        .operation("ReLoad", &TowerResetter::ReLoad);
}

}  // namespace qx
