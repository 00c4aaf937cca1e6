/*
 * Shows the level tally's counts, lists and display references to the schema, along with the
 * operations that can be called by name. RemoveTower and RemoveTrain take an object reference and
 * are not listed, so they are reached through the class itself.
 */
#include "level/enemy_moniter.hpp"

namespace qx {

void EnemyMoniter::AddMoney(int) {}
void EnemyMoniter::UpdateStars() {}
void EnemyMoniter::Recount() {}
void EnemyMoniter::RemoveTower(GameObject&) {}
void EnemyMoniter::RemoveTrain(GameObject&) {}

void EnemyMoniter::describe(Schema<EnemyMoniter>& s) {
    s.field("enemyHealthObjects", &EnemyMoniter::enemyHealthObjects)
        .field("TrainsBad", &EnemyMoniter::TrainsBad)
        .field("TowersBad", &EnemyMoniter::TowersBad)
        .field("ForceFieldNumber", &EnemyMoniter::ForceFieldNumber)
        .field("ForceFieldIcon", &EnemyMoniter::ForceFieldIcon)
        .field("nextWagonColor", &EnemyMoniter::nextWagonColor)
        .operation("AddMoney", &EnemyMoniter::AddMoney)
        .operation("UpdateStars", &EnemyMoniter::UpdateStars)
        .operation("Recount", &EnemyMoniter::Recount);
}

}  // namespace qx
