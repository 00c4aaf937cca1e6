// The level tally: the star quota of each difficulty level, the coin balance, the enemy
// counters and their recounts, and the armour shown for the shielding upgrade.
#include "level/enemy_moniter.hpp"

#include "combat/combat_world.hpp"
#include "platform/prefs.hpp"

namespace qx {
namespace {

// Checks the level tally by writing stored values and tagged objects first, running a frame so
// that the tally reads them, and then calling its update methods directly. The fixture's helpers
// build the star images, texts and tagged objects that the tally works on. Results show in its
// public counters, in the texts, in the alpha of the stars and in the train's FinishUpBool, which
// is set when the quota is reached. The enemy counters lag one frame behind the enemy list, so
// tests that need them run two frames.
class Tally : public testing::CombatWorld {
protected:
    // Five star rows of 13 faded images each, one row per group.
    void star_rows() {
        std::vector<Ref<Image>>* rows[] = {&tally->Difficulty_0_stars, &tally->Difficulty_1_stars, &tally->Difficulty_2_stars,
                                           &tally->Difficulty_3_stars, &tally->Difficulty_4_stars};
        for (int d = 0; d < 5; ++d) {
            // Thirteen is the largest quota, 5 + 2 * 4 at difficulty 4, so no row runs out of
            // stars.
            for (int i = 0; i < 13; ++i) {
                Image* img = object("Star", &tally->DifficultyStarGroups[static_cast<std::size_t>(d)]->transform()).add_component<Image>();
                img->color = {1, 0.84f, 0.04f, 0.3f};
                rows[d]->emplace_back(img);
            }
        }
    }
    // A star starts at alpha 0.3 and counts as lit only at exactly 1, so a partly raised alpha
    // would not pass.
    int lit(const std::vector<Ref<Image>>& row) const {
        int n = 0;
        for (const Ref<Image>& img : row) n += img->color.w == 1;
        return n;
    }
    // The index must lie in 0 to 4, as nothing checks it here.
    const std::vector<Ref<Image>>& row(int d) const {
        const std::vector<Ref<Image>>* rows[] = {&tally->Difficulty_0_stars, &tally->Difficulty_1_stars, &tally->Difficulty_2_stars,
                                                 &tally->Difficulty_3_stars, &tally->Difficulty_4_stars};
        return *rows[d];
    }
    Text& text(std::string name) { return *object(std::move(name)).add_component<Text>(); }
    // Makes n bare objects that carry the tag as their name too; the tally finds them by tag.
    void tagged(std::string_view tag, int n) {
        for (int i = 0; i < n; ++i) object(std::string(tag)).set_tag(tag);
    }
};

TEST_F(Tally, EachDifficultyLightsItsOwnRowAndWinsAtItsQuota) {
    for (int d = 0; d <= 4; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        EXPECT_EQ(star_quota(d), 5 + 2 * d);
    }
    star_rows();
    // Stored before the first frame, because the tally takes its difficulty from the preferences
    // when it starts.
    engine.prefs().set_int("difficultyLevelQuorlex", 2);
    frames(1);
    EXPECT_EQ(tally->DifficultyLevel, 2);
    for (int d = 0; d < 5; ++d) EXPECT_EQ(tally->DifficultyStarGroups[static_cast<std::size_t>(d)]->active_self(), d == 2);
    // The quota at difficulty 2 is 5 + 2 * 2 = 9, so eight stars light images 0 to 7 and stop one
    // short of the win.
    for (int star = 1; star <= 8; ++star) tally->UpdateStars();
    EXPECT_EQ(lit(row(2)), 8);
    EXPECT_EQ(row(2)[7]->color, glm::vec4(1, 0.84f, 0.04f, 1)) << "only the alpha changes";
    EXPECT_FALSE(train.train->FinishUpBool);
    tally->UpdateStars();
    EXPECT_EQ(tally->StarsQuantity, 9);
    EXPECT_TRUE(train.train->FinishUpBool) << "the ninth star wins";
    // Cleared by hand, so that a second win call from the tenth star would be seen.
    train.train->FinishUpBool = false;
    tally->UpdateStars();
    EXPECT_EQ(tally->StarsQuantity, 9);
    EXPECT_EQ(lit(row(2)), 9);
    EXPECT_FALSE(train.train->FinishUpBool) << "a star beyond the quota calls nothing";
    for (int d : {0, 1, 3, 4}) EXPECT_EQ(lit(row(d)), 0);
}

TEST_F(Tally, TheQuotaHoldsAtEveryLevel) {
    star_rows();
    frames(1);
    for (int d = 0; d <= 4; ++d) {
        SCOPED_TRACE("difficulty " + std::to_string(d));
        // Set directly on the running tally, with the star count back at 0, so one scene serves
        // the quotas 5, 7, 9, 11 and 13 in turn.
        tally->DifficultyLevel = d;
        tally->StarsQuantity = 0;
        train.train->FinishUpBool = false;
        for (int s = 1; s < star_quota(d); ++s) tally->UpdateStars();
        EXPECT_FALSE(train.train->FinishUpBool);
        tally->UpdateStars();
        EXPECT_TRUE(train.train->FinishUpBool);
        EXPECT_EQ(lit(row(d)), star_quota(d));
    }
}

TEST_F(Tally, ADifficultyOutsideZeroToFourHasNoQuotaAndLightsNothing) {
    // These are the nearest values on either side of the valid range.
    for (int d : {-1, 5}) {
        SCOPED_TRACE(d);
        EXPECT_EQ(star_quota(d), 0);
    }
    star_rows();
    engine.prefs().set_int("difficultyLevelQuorlex", 7);
    frames(1);
    EXPECT_EQ(engine.log().count(LogLevel::warning), 1u);
    for (const Ref<GameObject>& g : tally->DifficultyStarGroups) EXPECT_FALSE(g->active_self());
    // Twenty calls exceed even the largest quota of 13, so a fallback to some valid difficulty
    // would show up as a win.
    for (int i = 0; i < 20; ++i) tally->UpdateStars();
    EXPECT_EQ(tally->StarsQuantity, 0);
    EXPECT_FALSE(train.train->FinishUpBool);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Tally, AShortStarRowIsReportedAndTheQuotaStillWins) {
    // Only the group of difficulty 0 remains, and star_rows is not called, so the rows are empty
    // as well. Startup reports the missing group once, and then each of the 5 + 2 * 1 = 7 stars
    // reports its missing image while still counting.
    tally->DifficultyStarGroups.resize(1);
    engine.prefs().set_int("QuorlexWealthStatus", 40);
    engine.prefs().set_int("difficultyLevelQuorlex", 1);
    frames(1);
    EXPECT_EQ(errors(), 1u) << "the missing group of difficulty 1";
    EXPECT_EQ(tally->startingWealth, 40) << "the balance still loads";
    for (int s = 0; s < 7; ++s) tally->UpdateStars();
    EXPECT_TRUE(train.train->FinishUpBool);
    EXPECT_EQ(errors(), 1u + 7u) << "each unlit star named";
}

TEST_F(Tally, CoinsLoadShowAndAreStoredAtEveryChange) {
    Text& money = text("Money");
    tally->MoneyNumber = Ref<Text>(money);
    engine.prefs().set_int("QuorlexWealthStatus", 120);
    frames(1);
    EXPECT_EQ(money.text, "120");
    tally->AddMoney(5);
    EXPECT_EQ(money.text, "125");
    EXPECT_EQ(engine.prefs().get_int("QuorlexWealthStatus"), 125);
    // With the store emptied, 125 can only come back if the tally writes its own balance again.
    engine.prefs().erase_all();
    tally->AddMoney(0);
    EXPECT_EQ(engine.prefs().get_int("QuorlexWealthStatus"), 125) << "a change of 0 still stores";
}

TEST_F(Tally, CountsEnemyTrainObjectsAFrameAfterStart) {
    // Two trains, each a locomotive with three wagons and one wagon of the second kind.
    tagged(tags::DeathTrain, 2);
    tagged(tags::DeathWagon, 6);
    tagged(tags::DeathWagon_first, 2);
    tagged(tags::TowerDefense, 3);
    Text& trains = text("Trains");
    Text& towers = text("Towers");
    tally->TrainNumber = Ref<Text>(trains);
    tally->TowerNumber = Ref<Text>(towers);
    frames(1);
    // The list is filled in the first frame, 2 + 6 + 2 = 10 objects in the order of their tags,
    // while the texts stay empty until the next one.
    EXPECT_EQ(tally->TrainsBadObjects.size(), 10u);
    EXPECT_EQ(tally->TrainsBadObjects[0]->tag(), "DeathTrain");
    EXPECT_EQ(tally->TrainsBadObjects[9]->tag(), "DeathWagon_first");
    EXPECT_EQ(trains.text, "");
    frames(1);
    EXPECT_EQ(trains.text, "10");
    EXPECT_EQ(towers.text, "3");

    // A direct decrement, as a destroyed target makes, is put right by the recount.
    tally->TrainsBad -= 4;
    // Recount takes effect a frame later and counts the tagged objects afresh, so the 6 left by
    // the decrement becomes 10 again. UpdateNumbers, used below, does not wait.
    tally->Recount();
    frames(1);
    EXPECT_EQ(tally->TrainsBad, 10);

    GameObject& extra = object("Extra");
    extra.set_tag(tags::TowerDefense);
    tally->UpdateNumbers();
    EXPECT_EQ(tally->TowersBad, 4) << "at once";
    EXPECT_EQ(towers.text, "4");
}

TEST_F(Tally, RemovalsLowerTheCountersButNeverBelowZero) {
    tagged(tags::DeathTrain, 1);
    Text& towers = text("Towers");
    tally->TowerNumber = Ref<Text>(towers);
    // The second frame is needed for the counter to reach 1; after the first only the list is
    // filled.
    frames(2);
    GameObject& loco = *tally->TrainsBadObjects[0];
    GameObject& stranger = object("Stranger");
    tally->RemoveTrain(stranger);
    EXPECT_EQ(tally->TrainsBad, 0) << "an unlisted object still lowers the counter";
    EXPECT_EQ(tally->TrainsBadObjects.size(), 1u);
    // The counter is already 0 from the stranger's removal, so this call shortens the list but
    // must not push the counter to -1.
    tally->RemoveTrain(loco);
    EXPECT_EQ(tally->TrainsBad, 0);
    EXPECT_TRUE(tally->TrainsBadObjects.empty());
    tally->RemoveTower(stranger);
    EXPECT_EQ(tally->TowersBad, 0);
    EXPECT_EQ(towers.text, "0");
}

TEST_F(Tally, ArmourShowsForTheShieldingBought) {
    // Level 3 exceeds the two shields and must stop at 2, and a negative level must show none.
    for (auto [level, shown] : {std::pair{3, 2}, std::pair{1, 1}, std::pair{0, 0}, std::pair{-2, 0}}) {
        SCOPED_TRACE(level);
        GameObject& t = object("Tally2");
        // Each case gets a new component, because the shielding level is read at startup. It
        // borrows the fixture's star groups, as a missing group is logged as an error.
        auto* m = t.add_component<EnemyMoniter>();
        m->DifficultyStarGroups = tally->DifficultyStarGroups;
        GameObject& a = hidden("ArmourA");
        GameObject& b = hidden("ArmourB");
        m->shields = {Ref<GameObject>(a), Ref<GameObject>(b)};
        engine.prefs().set_int("Quorlex_Shielding", level);
        frames(1);
        // The level is kept as stored, even -2; only the number of shields shown is limited.
        EXPECT_EQ(m->ArmourStrength, level);
        EXPECT_EQ(int(a.active_self()) + int(b.active_self()), shown);
    }
}

}  // namespace
}  // namespace qx
