#pragma once
// The level tally: stars, coins and the enemies still standing.
#include <vector>

#include "platform/ui/graphic.hpp"
#include "platform/reflection.hpp"

namespace qx {

class EnemyMoniter : public Behaviour {
public:
    std::vector<Ref<GameObject>> enemyHealthObjects;
    int TrainsBad = 0;
    int TowersBad = 0;
    Ref<Text> ForceFieldNumber;
    Ref<GameObject> ForceFieldIcon;
    glm::vec4 nextWagonColor{1, 1, 1, 1};

    void AddMoney(int value);
    void UpdateStars();
    void Recount();
    void RemoveTower(GameObject& other);
    void RemoveTrain(GameObject& other);

    static void describe(Schema<EnemyMoniter>& s);
};

}  // namespace qx
