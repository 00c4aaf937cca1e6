/*
 * Keeps the level's score: enemy trains and towers left, money and stars, each mirrored in a text
 * or image. The start hook loads difficulty, armour and money from the saved preferences, fills
 * the object lists by tag and starts a count that lands one frame later. After that, removals
 * lower the counters one at a time, while Recount and UpdateNumbers set them again from the lists.
 * Stars lead to the win: once their number reaches the quota of the difficulty level, the driver
 * is told to finish.
 */
#include "level/enemy_moniter.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"
#include "trains/driver.hpp"

namespace qx {

namespace {

// Stars needed to win, indexed by difficulty level: level 2 needs 9. No entry may be 0, because
// star_quota returns 0 to mean that the level is not valid.
constexpr std::array<int, 5> quotas{5, 7, 9, 11, 13};
// Names for the error report of a star row that is too short, in the same order as the quotas.
constexpr std::array<std::string_view, 5> star_fields{"EnemyMoniter.Difficulty_0_stars", "EnemyMoniter.Difficulty_1_stars",
                                                     "EnemyMoniter.Difficulty_2_stars", "EnemyMoniter.Difficulty_3_stars",
                                                     "EnemyMoniter.Difficulty_4_stars"};

void show(const Ref<Text>& text, int value) {
    // A label is optional: without one the number is still kept by the caller, just not displayed.
    if (text) text->text = std::to_string(value);
}

void append_tagged(const Engine& engine, std::string_view tag, std::vector<Ref<GameObject>>& list) {
    // Adds to what the list already holds and does not look for duplicates, so whoever refills a
    // list must clear it first, as UpdateNumbers does.
    for (GameObject* go : engine.find_all_with_tag(tag)) list.emplace_back(go);
}

// Takes the first entry for other out of the list and lowers the counter, never below 0.
void remove_one(std::vector<Ref<GameObject>>& list, int& counter, const Ref<Text>& text, const GameObject& other) {
    if (auto it = std::find(list.begin(), list.end(), &other); it != list.end()) list.erase(it);
    // Lowered whether or not the object was in the list, so the counter can differ from the list's
    // size until the next recount.
    if (counter > 0) counter -= 1;
    show(text, counter);
}

}  // namespace

// Doubles as the validity test for a level: 0 to 4 give a positive quota, while a negative level
// or one from 5 up gives 0.
int star_quota(int difficulty_level) {
    return difficulty_level >= 0 && difficulty_level < static_cast<int>(quotas.size()) ? quotas[static_cast<std::size_t>(difficulty_level)] : 0;
}

std::vector<Ref<Image>>* EnemyMoniter::stars_of(int difficulty_level) {
    std::array<std::vector<Ref<Image>>*, 5> arrays{&Difficulty_0_stars, &Difficulty_1_stars, &Difficulty_2_stars,
                                                    &Difficulty_3_stars, &Difficulty_4_stars};
    // A non-zero quota proves that the index is within the array, so the cast and the access need
    // no check of their own.
    return star_quota(difficulty_level) ? arrays[static_cast<std::size_t>(difficulty_level)] : nullptr;
}

void EnemyMoniter::start() {
    Engine& e = engine();
    GameObject* train = e.find_with_tag(tags::GoodTrain);
    driver = train ? train->get_component<Driver>() : nullptr;
    // With nothing stored this reads 0, which is a valid level with a quota of 5.
    DifficultyLevel = e.prefs().get_int(keys::difficultyLevelQuorlex);
    if (star_quota(DifficultyLevel)) {
        // A scene short of star groups is reported; the coins below must still load.
        e.guarded(*this, "start", [&] {
            require_at(DifficultyStarGroups, DifficultyLevel, "EnemyMoniter.DifficultyStarGroups")->set_active(true);
        });
    } else {
        e.log().warning("EnemyMoniter: the stored " + std::string(keys::difficultyLevelQuorlex) + " " +
                        std::to_string(DifficultyLevel) + " is not a difficulty level 0 to 4, so no star quota applies");
    }
    ArmourStrength = e.prefs().get_int(keys::Quorlex_Shielding);
    startingWealth = e.prefs().get_int(keys::QuorlexWealthStatus);
    show(MoneyNumber, startingWealth);
    append_tagged(e, tags::WeaponsTargetBad, enemyHealthObjects);
    gather_lists();
    start_routine(CountTrainsAndTowers());
    // Negative strength becomes 0 before the cast; cast directly, it would turn into a huge
    // unsigned number and switch on every shield. Strength 3 with five shields enables the first
    // three, strength 9 enables all five.
    const auto armour = static_cast<std::size_t>(std::max(ArmourStrength, 0));
    for (std::size_t i = 0; i < std::min(armour, shields.size()); ++i) {
        if (shields[i]) shields[i]->set_active(true);
    }
}

// Locomotives and both kinds of wagon share one list, so a locomotive with two wagons counts as
// three trains.
void EnemyMoniter::gather_lists() {
    const Engine& e = engine();
    append_tagged(e, tags::DeathTrain, TrainsBadObjects);
    append_tagged(e, tags::DeathWagon, TrainsBadObjects);
    append_tagged(e, tags::DeathWagon_first, TrainsBadObjects);
    append_tagged(e, tags::TowerDefense, TowersBadObjects);
}

void EnemyMoniter::show_counters() {
    show(TrainNumber, TrainsBad);
    show(TowerNumber, TowersBad);
}

Routine EnemyMoniter::CountTrainsAndTowers() {
    // The sizes are read a frame later, so removals made in the meantime have already shortened
    // the lists.
    co_await next_frame();
    // Entries whose objects have gone still count until they are removed.
    TrainsBad = static_cast<int>(TrainsBadObjects.size());
    TowersBad = static_cast<int>(TowersBadObjects.size());
    show_counters();
}

// Counts the lists as they stand, without searching the scene again; vehicles that appeared since
// the last gathering are picked up by UpdateNumbers instead.
void EnemyMoniter::Recount() { start_routine(CountTrainsAndTowers()); }

// Rebuilds both lists from the scene and updates the counters at once, with no frame in between.
// Clearing first keeps objects already listed from being counted twice.
void EnemyMoniter::UpdateNumbers() {
    TrainsBadObjects.clear();
    TowersBadObjects.clear();
    gather_lists();
    TrainsBad = static_cast<int>(TrainsBadObjects.size());
    TowersBad = static_cast<int>(TowersBadObjects.size());
    show_counters();
}

void EnemyMoniter::RemoveTower(GameObject& other) { remove_one(TowersBadObjects, TowersBad, TowerNumber, other); }

void EnemyMoniter::RemoveTrain(GameObject& other) { remove_one(TrainsBadObjects, TrainsBad, TrainNumber, other); }

void EnemyMoniter::AddMoney(int value) {
    // Despite its name this is the running total, not just the opening amount. It is stored on
    // each change, and a negative value lowers it.
    startingWealth += value;
    show(MoneyNumber, startingWealth);
    engine().prefs().set_int(keys::QuorlexWealthStatus, startingWealth);
}

void EnemyMoniter::UpdateStars() {
    const int quota = star_quota(DifficultyLevel);
    // Stars beyond the quota are ignored, so calls after the winning star do not trigger the win
    // again.
    if (quota == 0 || StarsQuantity >= quota) return;
    StarsQuantity += 1;
    // A star row shorter than its quota is reported; the star still counts and can still win.
    engine().guarded(*this, "UpdateStars", [&] {
        // The count has already gone up, so the third star lights index 2. The pointer from
        // stars_of is not null here, because a quota of 0 has returned above.
        Image& star = *require_at(*stars_of(DifficultyLevel), StarsQuantity - 1, star_fields[static_cast<std::size_t>(DifficultyLevel)]);
        star.color.w = 1;
    });
    // Stands outside the guarded step, so the win does not depend on the image. At level 1 the
    // seventh star gets here with 7 equal to the quota.
    if (StarsQuantity == quota) WinGame();
}

// The same driver call that CollisionDeathTrain makes with "Lose"; it needs the driver found by
// the start hook.
void EnemyMoniter::WinGame() { driver->FinishUp("Win"); }

// The five star rows are registered under the names that star_fields carries after its prefix, so
// a report points to the field as it is registered. Renaming one means changing both.
void EnemyMoniter::describe(Schema<EnemyMoniter>& s) {
    s.field("enemyHealthObjects", &EnemyMoniter::enemyHealthObjects)
        .field("TrainsBadObjects", &EnemyMoniter::TrainsBadObjects)
        .field("TowersBadObjects", &EnemyMoniter::TowersBadObjects)
        .field("TrainsBad", &EnemyMoniter::TrainsBad)
        .field("TowersBad", &EnemyMoniter::TowersBad)
        .field("TrainNumber", &EnemyMoniter::TrainNumber)
        .field("TowerNumber", &EnemyMoniter::TowerNumber)
        .field("MoneyNumber", &EnemyMoniter::MoneyNumber)
        .field("ForceFieldNumber", &EnemyMoniter::ForceFieldNumber)
        .field("StarsNumber", &EnemyMoniter::StarsNumber)
        .field("ForceFieldIcon", &EnemyMoniter::ForceFieldIcon)
        .field("startingWealth", &EnemyMoniter::startingWealth)
        .field("nextWagonColor", &EnemyMoniter::nextWagonColor)
        .field("shields", &EnemyMoniter::shields)
        .field("ArmourStrength", &EnemyMoniter::ArmourStrength)
        .field("StarsQuantity", &EnemyMoniter::StarsQuantity)
        .field("DifficultyLevel", &EnemyMoniter::DifficultyLevel)
        .field("DifficultyStarGroups", &EnemyMoniter::DifficultyStarGroups)
        .field("Difficulty_0_stars", &EnemyMoniter::Difficulty_0_stars)
        .field("Difficulty_1_stars", &EnemyMoniter::Difficulty_1_stars)
        .field("Difficulty_2_stars", &EnemyMoniter::Difficulty_2_stars)
        .field("Difficulty_3_stars", &EnemyMoniter::Difficulty_3_stars)
        .field("Difficulty_4_stars", &EnemyMoniter::Difficulty_4_stars)
        .field("driver", &EnemyMoniter::driver)
        .operation("AddMoney", &EnemyMoniter::AddMoney)
        .operation("UpdateStars", &EnemyMoniter::UpdateStars)
        .operation("Recount", &EnemyMoniter::Recount)
        .operation("UpdateNumbers", &EnemyMoniter::UpdateNumbers)
        .operation("WinGame", &EnemyMoniter::WinGame)
        .operation("CountTrainsAndTowers", &EnemyMoniter::CountTrainsAndTowers);
}

}  // namespace qx
