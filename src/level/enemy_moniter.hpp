#pragma once
// The level tally: the enemy trains and towers still standing, the coin balance (stored at every
// change), the stars gathered against the quota of the difficulty level, the heads-up display of
// all of them, and the win at the quota.
#include <vector>

#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"

namespace qx {

class Driver;

// Stars that win a level at a difficulty level 0 to 4; 0 for any other level.
int star_quota(int difficulty_level);

class EnemyMoniter : public Behaviour {
public:
    std::vector<Ref<GameObject>> enemyHealthObjects;
    std::vector<Ref<GameObject>> TrainsBadObjects;
    std::vector<Ref<GameObject>> TowersBadObjects;
    int TrainsBad = 0;
    int TowersBad = 0;
    Ref<Text> TrainNumber;
    Ref<Text> TowerNumber;
    Ref<Text> MoneyNumber;
    Ref<Text> ForceFieldNumber;
    Ref<Text> StarsNumber;
    Ref<GameObject> ForceFieldIcon;
    int startingWealth = 0;
    glm::vec4 nextWagonColor{1, 1, 1, 1};
    std::vector<Ref<GameObject>> shields;
    int ArmourStrength = 0;
    int StarsQuantity = 0;
    int DifficultyLevel = 0;
    std::vector<Ref<GameObject>> DifficultyStarGroups;
    std::vector<Ref<Image>> Difficulty_0_stars;
    std::vector<Ref<Image>> Difficulty_1_stars;
    std::vector<Ref<Image>> Difficulty_2_stars;
    std::vector<Ref<Image>> Difficulty_3_stars;
    std::vector<Ref<Image>> Difficulty_4_stars;
    Ref<Driver> driver;

    void AddMoney(int value);
    void UpdateStars();
    void RemoveTower(GameObject& other);
    void RemoveTrain(GameObject& other);
    void Recount();
    void UpdateNumbers();
    void WinGame();
    Routine CountTrainsAndTowers();

    void start() override;

    static void describe(Schema<EnemyMoniter>& s);

private:
    void gather_lists();
    void show_counters();
    std::vector<Ref<Image>>* stars_of(int difficulty_level);
};

}  // namespace qx
