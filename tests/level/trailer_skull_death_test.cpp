// Wagons lost to damaging particles, and the sounds of losses.
#include "level/trailer_skull_death.hpp"

#include "effects/instantiation1.hpp"
#include "hazard_rig.hpp"

namespace qx {
namespace {

// Puts wagons of a player train through their loss and checks what it does to the chain, the
// counter, the sounds and the wagon object. The fixture builds a three-wagon train and gives each
// wagon the component under test. hit() starts a loss through a particle collision, while one test
// calls DestroyTrailer() directly. Time moves only through frames() and seconds(), and the first
// second of the level matters because the slot sounds are held back until it has passed.
class DyingWagons : public testing::TestWorld {
protected:
    DyingWagons() {
        p = testing::make_player_train(engine, {6, 6, 6}, 5);
        for (GameObject* w : p.wagons) {
            w->set_active(false);
            w->add_component<TrailerSkullDeath>();
            w->set_active(true);
        }
        // Hung under the train's root, which gives it the path TrainComplete/Instantiator that the
        // last test removes.
        testing::build(engine, "Instantiator", {}, [](GameObject& g) { g.add_component<instantiation1>(); }, &p.root->transform());
        // With 2 to start from, one loss reads as 1, so a loss counted twice would show.
        p.scorer->Counter = 2;
        frames(1);
    }
    TrailerSkullDeath& death(int wagon) { return *p.wagons[static_cast<std::size_t>(wagon)]->get_component<TrailerSkullDeath>(); }
    void hit(int wagon) { p.wagons[static_cast<std::size_t>(wagon)]->get_component<TrailerSkullDeath>()->on_particle_collision(object("Spark")); }
    int slots_playing() const {
        int n = 0;
        for (AudioSource* s : p.wagon_sounds) n += s->is_playing();
        return n;
    }
    testing::PlayerTrain p;
};

TEST_F(DyingWagons, AHitWagonFloatsSpinsShrinksAndGoesWhileTheTrainClosesUp) {
    seconds(1.1f);  // past the first second, so the slot sounds may play
    // The Ref turns false when the wagon is destroyed. The reference t and the raw pointer in
    // p.wagons don't, so neither may be used after that.
    Ref<GameObject> middle(p.wagons[1]);
    Transform& t = middle->transform();
    const float y = t.position().y;
    const float heading = t.euler_angles().y;
    hit(1);
    EXPECT_TRUE(death(1).TrailerBool);
    // The chain held four entries, one ahead of the three wagons at index 0, so wagon 0 stays at
    // index 1 and wagon 2 moves up to index 2.
    ASSERT_EQ(p.driver->TrailersPositive.size(), 3u) << "it leaves the chain at once";
    EXPECT_EQ(p.driver->GapsPositive.size(), 2u);
    EXPECT_EQ(p.driver->TrailersPositive[1].get(), p.wagons[0]->get_component<Rigidbody>());
    EXPECT_EQ(p.driver->TrailersPositive[2].get(), p.wagons[2]->get_component<Rigidbody>());
    EXPECT_EQ(p.scorer->Counter, 1);
    EXPECT_EQ(p.wagon_loss_sound->voices().size(), 1u);
    EXPECT_EQ(slots_playing(), 1);

    frames(10);
    EXPECT_NEAR(t.position().y - y, 2.0f, 1e-3f) << "0.2 up per frame";
    // Adding 360 before fmod keeps a turn past north positive: from 330 to 10 gives -320 + 360 =
    // 40. Forty degrees at 200 per second means these ten frames last 0.2 s.
    EXPECT_NEAR(std::fmod(t.euler_angles().y - heading + 360, 360), 40, 0.01f) << "200 degrees per second";
    EXPECT_NEAR(t.local_scale().x, 0.99f, 1e-4f) << "0.001 smaller per frame";

    hit(1);
    hit(1);
    EXPECT_EQ(p.scorer->Counter, 1) << "a dying wagon dies once";
    // 995 frames after the hit the scale is about 1 - 0.995 = 0.005, still above the limit; ten
    // more frames carry it past 0.001.
    frames(985);
    EXPECT_TRUE(middle) << "still shrinking";
    frames(10);
    EXPECT_FALSE(middle) << "gone once its scale is below 0.001";
    seconds(8);
    EXPECT_NEAR(p.driver->GapsPositive[1], 6, 0.6f) << "the wagon behind closed up";
    EXPECT_EQ(errors(), 0u);
}

TEST_F(DyingWagons, SlotSoundsWaitForTheFirstSecondAndPlayThreeAtATime) {
    hit(0);
    EXPECT_EQ(slots_playing(), 0) << "nothing in the first second of the level";
    EXPECT_EQ(p.wagon_loss_sound->voices().size(), 1u) << "the crash sound plays all the same";
    seconds(1);
    std::vector<TrailerSkullDeath*> more;  // four more wagons to lose at once
    for (int i = 0; i < 4; ++i) {
        GameObject& w = testing::vehicle(engine, "Extra" + std::to_string(i), tags::Trailer, {5, 0, 0});
        more.push_back(w.add_component<TrailerSkullDeath>());
    }
    frames(1);
    // All four losses fall in the same frame, so the first three take the slots.
    for (TrailerSkullDeath* w : more) w->DestroyTrailer();
    EXPECT_EQ(slots_playing(), 3) << "the fourth within 3 s finds every slot busy";
    EXPECT_TRUE(p.sounds->AudioTrailer1 && p.sounds->AudioTrailer2 && p.sounds->AudioTrailer3);
    seconds(3);
    EXPECT_FALSE(p.sounds->AudioTrailer1);
    // Silences the sources by hand, so the one counted next can come only from hit(2).
    for (AudioSource* s : p.wagon_sounds) s->stop();
    hit(2);
    EXPECT_EQ(slots_playing(), 1) << "a freed slot plays again";
}

TEST_F(DyingWagons, MissingSoundsAndSpawnerAreNamedButTheWagonStillDies) {
    engine.destroy(*engine.find("TrainComplete/AudioSkullTrailerDeath"));
    engine.destroy(*engine.find("TrainComplete/Instantiator"));
    frames(1);
    hit(2);
    EXPECT_TRUE(death(2).TrailerBool);
    EXPECT_EQ(p.driver->TrailersPositive.size(), 3u);
    EXPECT_EQ(p.scorer->Counter, 1);
    // Two objects were removed and two errors are logged, yet the flag, the chain and the counter
    // change as in an ordinary loss.
    EXPECT_EQ(errors(), 2u);
    EXPECT_TRUE(logged_containing("the object TrainComplete/Instantiator"));
}

}  // namespace
}  // namespace qx
