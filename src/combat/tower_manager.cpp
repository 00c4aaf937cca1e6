/*
 * Raises towers through one chain of routines. LaunchTowers waits and calls SelectTower, which
 * picks a tower at random; if that tower is down it rises and the next wait begins, and if it is
 * up StartSelectTower tries again soon. Start_ReAim_GoodAimers follows each rise, switching on the
 * gun and target and handing the target to the player's guns. The routines share the selected
 * fields, so a new pick must not come before the previous rise has been finished.
 */
#include "combat/tower_manager.hpp"

#include <stdexcept>
#include <string>

#include "foundation/literals.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/engine.hpp"

namespace qx {

void TowerManager::start() {
    const std::size_t n = tower.size();
    // SelectTower uses one index for all five lists, so a length mismatch is caught here rather
    // than at some later random pick.
    if (aimGun.size() != n || weaponsTarget.size() != n || turretAnims.size() != n || turretActive.size() != n) {
        throw std::invalid_argument("the tower lists must hold one entry per tower, but tower has " + std::to_string(n) +
                                    ", aimGun " + std::to_string(aimGun.size()) + ", weaponsTarget " +
                                    std::to_string(weaponsTarget.size()) + ", turretAnims " +
                                    std::to_string(turretAnims.size()) + " and turretActive " +
                                    std::to_string(turretActive.size()));
    }
    counter = static_cast<int>(n);
    GameObject* tally = engine().find_with_tag(tags::EnemyMoniter);
    enemyMoniter = tally ? tally->get_component<qx::EnemyMoniter>() : nullptr;
    start_routine(LaunchTowers());
}

Routine TowerManager::LaunchTowers() {
    co_await seconds(static_cast<float>(engine().random().range(15, 25)));
    // Towers may have left the list during the wait, and a random pick needs at least one entry.
    if (!tower.empty()) SelectTower();
}

Routine TowerManager::StartSelectTower() {
    // The pause lets frames pass between tries; calling SelectTower directly would recurse for as
    // long as every tower is up.
    co_await seconds(0.1f);
    if (!tower.empty()) SelectTower();
}

void TowerManager::SelectTower() {
    // One index serves all the lists: with 4 towers it must lie from 0 to 3.
    const auto i = static_cast<std::size_t>(engine().random().range(0, static_cast<int>(tower.size())));
    selectedTower = require_at(tower, i, "tower");
    selectedaimGun = require_at(aimGun, i, "aimGun");
    selectedweaponsTarget = require_at(weaponsTarget, i, "weaponsTarget");
    selectedTurretAnim = require_at(turretAnims, i, "turretAnims");
    const bool up = require_at(turretActive, i, "turretActive");
    selectedSoundSource = selectedTower->get_component<AudioSource>();
    selectedSoundSource->clip = audioClipUp;
    // Leaving here starts no further routine, so the chain of launches ends.
    if (isComplete) return;
    if (up) {
        // Every tower may be up: look again shortly.
        if (!tower.empty()) start_routine(StartSelectTower());
        return;
    }
    selectedTurretAnim->play(clips::Up);
    selectedSoundSource->play();
    // This routine reads the selected fields up to about 4.15 s from now. The next launch waits at
    // least 15 s, so it does not replace them too early.
    start_routine(Start_ReAim_GoodAimers());
    turretActive[i] = true;
    --counter;
    // With 3 towers, the first rise leaves counter at 2, which is below 3, so the wait for the
    // next one begins.
    if (counter < static_cast<int>(turretActive.size())) start_routine(LaunchTowers());
}

Routine TowerManager::Start_ReAim_GoodAimers() {
    co_await seconds(4);
    // The gun and the hit target stay off during the 4 s wait, so the tower neither fires nor
    // offers its target while it rises.
    selectedaimGun->set_enabled(true);
    selectedweaponsTarget->set_active(true);
    enemyMoniter->enemyHealthObjects.push_back(selectedweaponsTarget);
    co_await seconds(0.15f);
    ReAim_GoodAimers();
}

void TowerManager::ReAim_GoodAimers() {
    for (GameObject* go : engine().find_all_with_tag(tags::AimGunGood)) {
        AimGun* gun = go->get_component<AimGun>();
        // Anti-air guns are passed over; PlaneDelayedStart gives those the plane instead.
        if (!gun || gun->isAA) continue;
        gun->TargetsGO.push_back(selectedweaponsTarget);
        gun->Targets.emplace_back(selectedweaponsTarget->transform());
    }
}

// An index outside the list is ignored. Erasing moves later entries down, so with 3 towers,
// removing 1 puts entry 2 at 1; the other four lists must lose the same index to stay in step.
void TowerManager::StartRemotelyRemoveTurretAnim(int ident) {
    if (ident >= 0 && static_cast<std::size_t>(ident) < turretAnims.size())
        turretAnims.erase(turretAnims.begin() + ident);
}

void TowerManager::describe(Schema<TowerManager>& s) {
    s.field("tower", &TowerManager::tower)
        .field("aimGun", &TowerManager::aimGun)
        .field("weaponsTarget", &TowerManager::weaponsTarget)
        .field("turretAnims", &TowerManager::turretAnims)
        .field("isComplete", &TowerManager::isComplete)
        .field("turretActive", &TowerManager::turretActive)
        .field("selectedTower", &TowerManager::selectedTower)
        .field("selectedaimGun", &TowerManager::selectedaimGun)
        .field("selectedweaponsTarget", &TowerManager::selectedweaponsTarget)
        .field("selectedSoundSource", &TowerManager::selectedSoundSource)
        .field("selectedTurretAnim", &TowerManager::selectedTurretAnim)
        .field("counter", &TowerManager::counter)
        .field("audioClipUp", &TowerManager::audioClipUp)
        .field("enemyMoniter", &TowerManager::enemyMoniter)
        .operation("LaunchTowers", &TowerManager::LaunchTowers)
        .operation("SelectTower", &TowerManager::SelectTower)
        .operation("StartSelectTower", &TowerManager::StartSelectTower)
        .operation("Start_ReAim_GoodAimers", &TowerManager::Start_ReAim_GoodAimers)
        .operation("ReAim_GoodAimers", &TowerManager::ReAim_GoodAimers)
        .operation("StartRemotelyRemoveTurretAnim", &TowerManager::StartRemotelyRemoveTurretAnim);
}

}  // namespace qx
