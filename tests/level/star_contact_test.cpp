// Pickups: what taking one gives by kind, that it is taken once and only by the moving train,
// the new wagon joining the chain, and the pickup's spin, lift and switching off.
#include "level/star_contact.hpp"

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "combat/combat_world.hpp"
#include "combat/force_field.hpp"
#include "effects/instantiation1.hpp"
#include "effects/random_color.hpp"
#include "level/trailer_skull_death.hpp"
#include "platform/math.hpp"
#include "platform/prefs.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {
namespace {

// World with a one-wagon train, a star tally, a spawner for fresh pickups, a wagon template and
// one ready pickup. take() stands in for the collision, so the pickup's place matters only where a
// test checks positions.
class Pickup : public testing::CombatWorld {
protected:
    // The order counts near the end: make_pickup() hands new_wagon to the pickup, so the wagon
    // template has to be built before it.
    Pickup() : CombatWorld({6}) {
        // Five star images make the quota at difficulty 0; the test beyond the quota relies on
        // this number.
        for (int i = 0; i < 5; ++i) tally->Difficulty_0_stars.emplace_back(object("Star").add_component<Image>());
        GameObject& complete = object("TrainComplete");
        spawner = object("Instantiator", &complete.transform()).add_component<instantiation1>();
        spawner->Stars.emplace_back(template_object("Fresh"));
        GameObject& point = object("Point");
        point.set_tag(tags::InstantiationPoint);
        point.transform().set_position({30, 0, 0});

        GameObject& wagon_template = template_object("NewWagon");
        // The template is switched off so that a copy of it also starts switched off and stays so
        // until the driver lets it join.
        wagon_template.set_active(false);
        wagon_template.set_tag(tags::Trailer);
        new_wagon = &testing::add_body(wagon_template);
        wagon_template.add_component<TrailerSkullDeath>();

        GameObject& ring = hidden("HealthRing");
        ring.add_component<MeshRenderer>();
        train.train->HealthParticlestransform = Ref<Transform>(ring.transform());

        pickup = &make_pickup();
        // A standing train takes nothing, so the train moves by default.
        train.train->trainspeed = 5;
    }
    // Builds a pickup with each part it uses when taken: a token, particles that start silent, a
    // wagon model, the wagon template, a sound and a colour source. It runs no frame, so the
    // pickup has not started when it is returned.
    StarContact& make_pickup() {
        GameObject& root = object("Pickup");
        root.transform().set_position({0, 0, 20});
        auto* p = root.add_component<StarContact>();
        root.add_component<AudioSource>();
        p->Star = Ref<GameObject>(object("Token", &root.transform()));
        GameObject& particles = object("Particles", &root.transform());
        p->ParticlesObject = Ref<GameObject>(particles);
        p->SprayParticles = Ref<ParticleSystem>(particles.add_component<ParticleSystem>());
        p->SprayParticles->emission_enabled = false;
        p->wagon = Ref<GameObject>(object("WagonModel", &root.transform()));
        p->InstantiableWagon = Ref<Rigidbody>(new_wagon);
        p->LiftSound = engine.system<AudioLibrary>().find("star");
        GameObject& colour = object("Colour", &root.transform());
        colour.add_component<MeshRenderer>();
        p->randomColor = Ref<RandomColor>(colour.add_component<RandomColor>());
        return *p;
    }
    // Calls the trigger handler directly; the body passed in must have a collider.
    void take(StarContact& p, GameObject& by) { p.on_trigger_enter(*by.get_component<Collider>()); }
    // The waiting wagon of a train with one wagon joins one gap behind it once the train runs on.
    void joins_a_gap_behind_once_running_on() {
        const Driver& d = *train.train;
        train.train->trainspeed = 5;
        // At speed 5 this is 7.5 m of running.
        seconds(1.5f);
        ASSERT_EQ(d.TrailersPositive.size(), 3u);
        // The offset between the two bodies is projected on the front one's forward direction:
        // positive means the new wagon is behind, near zero means on top of it, negative means
        // ahead. A plain distance could not tell behind from ahead.
        const float behind = glm::dot(d.TrailersPositive[1]->position() - d.TrailersPositive[2]->position(), forward(d.TrailersPositive[1]->rotation()));
        EXPECT_GT(behind, 0.9f * d.InitialGap);
        EXPECT_LT(behind, 1.1f * d.InitialGap);
    }
    GameObject& wagon_body() const { return *train.wagons[0]; }
    // Every body of the chain stands about a gap behind the one in front, none on or ahead of it.
    void expect_every_body_a_gap_behind_the_one_in_front(std::size_t bodies) {
        // The upper bound is looser than in the single-wagon check, while the lower one still
        // fails if two bodies overlap or have changed places.
        const Driver& d = *train.train;
        ASSERT_EQ(d.TrailersPositive.size(), bodies);
        for (std::size_t i = 1; i < d.TrailersPositive.size(); ++i) {
            const Rigidbody& front = *d.TrailersPositive[i - 1];
            const Rigidbody& follower = *d.TrailersPositive[i];
            const float behind = glm::dot(front.position() - follower.position(), forward(front.rotation()));
            EXPECT_GT(behind, 0.9f * d.InitialGap) << "body " << i << " behind the one in front, not on or ahead of it";
            EXPECT_LT(behind, 1.5f * d.InitialGap) << "body " << i;
        }
    }

    instantiation1* spawner = nullptr;
    Rigidbody* new_wagon = nullptr;
    StarContact* pickup = nullptr;
};

TEST_F(Pickup, APlainPickupGivesAStarCoinsAWagonAndAFreshPickup) {
    engine.prefs().set_int("QuorlexWealthStatus", 10);
    // Lets the pickup and the train start; the last wagon's place is read only after this, since
    // the new wagon is expected exactly there.
    frames(2);
    const glm::vec3 last = wagon_body().transform().position();
    take(*pickup, *train.loco);
    EXPECT_TRUE(pickup->Lift);
    EXPECT_EQ(tally->StarsQuantity, 1);
    EXPECT_EQ(tally->Difficulty_0_stars[0]->color.w, 1);
    // 10 coins before and 15 after: a pickup pays 5.
    EXPECT_EQ(engine.prefs().get_int("QuorlexWealthStatus"), 15);
    EXPECT_EQ(count_named("Fresh(Clone)"), 1);
    EXPECT_EQ(engine.find("Fresh(Clone)")->transform().position(), glm::vec3(30, 0, 0));
    EXPECT_FALSE(pickup->wagon->active_self());
    EXPECT_TRUE(pickup->source->is_playing());
    EXPECT_EQ(pickup->source->clip, pickup->LiftSound);
    EXPECT_TRUE(pickup->SprayParticles->emission_enabled);

    Driver& d = *train.train;
    EXPECT_EQ(d.Counter, 1);
    EXPECT_EQ(d.ColorTrailer.get(), new_wagon);
    GameObject* joining = nullptr;
    engine.visit([&](GameObject& go) {
        if (go.name == "Wagon1" && &go != &wagon_body()) joining = &go;  // the train's own first wagon shares the name
        // Returning false ends the visit, so the search stops at the first match.
        return !joining;
    });
    ASSERT_NE(joining, nullptr);
    EXPECT_FALSE(joining->active_self()) << "it waits for the train to run 8 m";
    EXPECT_EQ(joining->transform().position(), last);
    // The number is the wagon's place in the chain: the locomotive is 0 and the train's own wagon
    // 1, so the new one is 2.
    EXPECT_EQ(joining->get_component<TrailerSkullDeath>()->AssignedNumber, 2);
    // The wait is the 8 m divided by the speed: 8 / 5 = 1.6 s, or 80 frames of 0.02 s. That is why
    // the wagon is still hidden after 79 frames and appears with the next.
    EXPECT_FLOAT_EQ(d.InstaTime, 1.6f);

    frames(79);
    EXPECT_FALSE(joining->active_self());
    frames(1);
    EXPECT_TRUE(joining->active_self());
    ASSERT_EQ(d.TrailersPositive.size(), 3u);
    EXPECT_EQ(d.TrailersPositive[2].get(), joining->get_component<Rigidbody>());
    // One gap lies between each pair of neighbours, so three bodies have two gaps.
    EXPECT_EQ(d.GapsPositive.size(), 2u);
    // Counted from the take, the spray is off by 2.6 s and the whole pickup by 6.6 s; in between
    // it stays active although it is spent.
    seconds(1);
    EXPECT_FALSE(pickup->SprayParticles->emission_enabled);
    EXPECT_TRUE(pickup->game_object().active_self());
    seconds(4);
    EXPECT_FALSE(pickup->game_object().active_self());
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Pickup, ACopyTouchedBeforeItsFirstFrameStillCounts) {
    frames(2);
    StarContact& fresh = make_pickup();
    take(fresh, *train.loco);  // no frame since it was made: its start has not run
    EXPECT_TRUE(fresh.Lift);
    EXPECT_EQ(tally->StarsQuantity, 1);
    EXPECT_EQ(errors(), 0u) << engine.log().lines().back().text;
}

// A destroyed wagon leaves an empty entry in the driver's list for a while. A take at that moment
// must skip the entry when it looks for the last body, so the new wagon starts at the locomotive's
// place and gets number 1 instead of 2.
TEST_F(Pickup, AWagonShotAwayInTheSameStepLeavesTheNewWagonBehindTheRest) {
    frames(2);
    // Destroying takes a frame to come through; the assertion after it makes sure that the test
    // really meets the empty entry.
    engine.destroy(wagon_body());
    frames(1);  // gone, but still listed until the driver's next step
    ASSERT_FALSE(train.train->TrailersPositive[1]);
    const glm::vec3 loco = train.train->TrailersPositive[0]->position();
    take(*pickup, *train.loco);
    EXPECT_EQ(errors(), 0u) << engine.log().lines().back().text;
    GameObject* joining = nullptr;
    engine.visit([&](GameObject& go) {
        // The name alone is enough here, because the train's own wagon of that name is already
        // gone.
        if (go.name == "Wagon1") joining = &go;
        return !joining;
    });
    ASSERT_NE(joining, nullptr);
    EXPECT_EQ(joining->transform().position(), loco);
    EXPECT_EQ(joining->get_component<TrailerSkullDeath>()->AssignedNumber, 1);
    seconds(2);
    ASSERT_EQ(train.train->TrailersPositive.size(), 2u);
    EXPECT_EQ(train.train->TrailersPositive[1].get(), joining->get_component<Rigidbody>());
    EXPECT_EQ(errors(), 0u) << engine.log().lines().back().text;
}

// Several bodies of one train pass through the same pickup, in one step or a few frames later
// while it is still lifting. The star, the coins and the wagon may be given only for the first of
// them.
TEST_F(Pickup, IsTakenOnceEvenByTwoBodiesInOneStep) {
    frames(2);
    take(*pickup, *train.loco);
    take(*pickup, wagon_body());
    EXPECT_EQ(tally->StarsQuantity, 1);
    EXPECT_EQ(tally->startingWealth, 5);
    frames(10);
    take(*pickup, wagon_body());
    EXPECT_EQ(tally->StarsQuantity, 1) << "passing through it again before it is gone";
    EXPECT_EQ(train.train->Counter, 1);
}

// Several pickups taken in the same step, or while the wagon of the one before still waits to
// join: pickups taken, frames from one to the next.
struct Together {
    int pickups;
    // Zero means all pickups are taken within one step.
    int frames_apart;
};

class PickupsTogether : public Pickup, public ::testing::WithParamInterface<Together> {};

TEST_P(PickupsTogether, JoinTheirWagonsInOrderAGapApart) {
    std::vector<StarContact*> pickups{pickup};
    // The fixture's own pickup is the first, so only the rest are made here.
    for (int i = 1; i < GetParam().pickups; ++i) pickups.push_back(&make_pickup());
    frames(2);
    for (StarContact* p : pickups) {
        take(*p, *train.loco);
        frames(GetParam().frames_apart);
    }
    // 8 s at speed 5 are 40 m of track, room for all the waiting wagons to join one after another.
    seconds(8);
    // The 2 stands for the locomotive and its own wagon; three pickups therefore make a chain of
    // five bodies.
    expect_every_body_a_gap_behind_the_one_in_front(2u + pickups.size());
}

// Pickups taken a few frames apart at one speed, then the train runs on at others: each new
// wagon still joins a gap behind the one before, however far the train ran while it waited.
struct SpeedScript {
    // The name labels the case in the test's name and, through PrintTo, in failure messages.
    const char* name;
    // Has to differ from zero, since a standing train takes nothing; negative means running
    // backwards.
    float taken_at;
    std::vector<std::pair<float, float>> then;  // speed, seconds
    friend void PrintTo(const SpeedScript& s, std::ostream* os) { *os << s.name; }
};

class PickupsWhileTheSpeedChanges : public Pickup, public ::testing::WithParamInterface<SpeedScript> {};

TEST_P(PickupsWhileTheSpeedChanges, JoinTheirWagonsAGapApart) {
    std::vector<StarContact*> pickups{pickup};
    for (int i = 1; i < 4; ++i) pickups.push_back(&make_pickup());
    train.train->trainspeed = GetParam().taken_at;
    frames(2);
    for (StarContact* p : pickups) {
        take(*p, *train.loco);
        // 15 frames are 0.3 s, less than any of these speeds needs for 8 m, so several wagons are
        // waiting at the same time.
        frames(15);
    }
    for (const auto& [speed, time] : GetParam().then) {
        train.train->trainspeed = speed;
        seconds(time);
    }
    // Every script ends with 12 s forwards, 60 m in all, so wagons held back while the train stood
    // or reversed get the room to join.
    train.train->trainspeed = 5;
    seconds(12);
    expect_every_body_a_gap_behind_the_one_in_front(2u + pickups.size());
    EXPECT_EQ(errors(), 0u);
}

// The scripts break any wait that is fixed when the pickup is taken. Taken at speed 2, 8 m would
// mean 4 s, but at 10 the train covers 40 m in that time; taken at 10 it would mean 0.8 s, which
// runs out while the train stands still.
INSTANTIATE_TEST_SUITE_P(Pickup, PickupsWhileTheSpeedChanges,
                         ::testing::Values(SpeedScript{"SlowThenFast", 2, {{10, 4}}},
                                           SpeedScript{"FastThenStanding", 10, {{0, 3}}},
                                           SpeedScript{"ForwardsThenBackwards", 5, {{-5, 3}}},
                                           SpeedScript{"BackwardsThenFast", -3, {{10, 3}}},
                                           SpeedScript{"SlowStandingBackwards", 1, {{0, 2}, {-8, 2}, {10, 2}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Taken at speed 5 the wait would be 1.6 s, so 3 s of standing is well past it. Distance run has
// to decide, or the wagon would appear inside the last one.
TEST_F(Pickup, AWagonWhoseTrainStoppedWaitsAndJoinsOnceTheTrainRunsOn) {
    frames(2);
    take(*pickup, *train.loco);
    train.train->trainspeed = 0;
    seconds(3);
    EXPECT_EQ(train.train->TrailersPositive.size(), 2u) << "not on top of the standing train's last wagon";
    joins_a_gap_behind_once_running_on();
}

// Two frames or none apart puts the takes almost together; 30 frames are 0.6 s, still within the
// 1.6 s that the earlier wagon waits.
INSTANTIATE_TEST_SUITE_P(Pickup, PickupsTogether,
                         ::testing::Values(Together{2, 2}, Together{2, 0}, Together{3, 0}, Together{3, 30}),
                         [](const auto& info) {
                             return std::to_string(info.param.pickups) + "_" + std::to_string(info.param.frames_apart) + "_frames_apart";
                         });

TEST_F(Pickup, ASpentPickupIsPlacedAgainAsGoodAsNew) {
    // The pickup itself becomes the spawner's template, so taking a placed copy makes the spawner
    // place the next one.
    spawner->Stars = {Ref<GameObject>(pickup->game_object())};
    spawner->quantity = -1;  // no first placement
    frames(2);
    spawner->spawnerSingle();
    ASSERT_EQ(spawner->placed().size(), 1u);
    GameObject& copy = *spawner->placed()[0].copy;
    auto& placed = *copy.get_component<StarContact>();
    // The copy needs a frame to start before its token's rotation is noted as the state to come
    // back to.
    frames(1);
    const glm::quat token = placed.Star->transform().local_rotation();
    take(placed, *train.loco);
    EXPECT_EQ(spawner->placed().size(), 2u) << "the one it took is still out, so a new copy is made";
    // Longer than the 6.6 s within which a taken pickup switches itself off; only a copy that is
    // off can be used again.
    seconds(7);
    ASSERT_FALSE(copy.active_self());

    spawner->spawnGO.clear();  // the next placement goes to the point listed first
    spawner->spawnTR = {Ref<Transform>(engine.find("Point")->transform())};
    // Moved to a new place so that the position check below can tell a fresh placement from one
    // left over.
    engine.find("Point")->transform().set_position({50, 0, 5});
    spawner->spawnerSingle();
    EXPECT_EQ(spawner->placed().size(), 2u) << "no new copy";
    EXPECT_TRUE(copy.active_self());
    EXPECT_EQ(copy.transform().position(), glm::vec3(50, 0, 5));
    // What the take changed has to be undone: the taken flag, the hidden wagon model, the spray
    // with its leftover particles, the token's spin and the lifted particles. A flag left set
    // would make the copy impossible to take.
    EXPECT_FALSE(placed.Lift);
    EXPECT_TRUE(placed.wagon->active_self());
    EXPECT_FALSE(placed.SprayParticles->emission_enabled);
    EXPECT_EQ(placed.SprayParticles->particle_count(), 0u);
    EXPECT_EQ(placed.Star->transform().local_rotation(), token);
    EXPECT_EQ(placed.ParticlesObject->transform().local_position(), glm::vec3(0));
    frames(1);
    take(placed, *train.loco);
    EXPECT_TRUE(placed.Lift) << "and it can be taken again";
}

TEST_F(Pickup, OnlyTheMovingTrainTakesIt) {
    frames(2);
    // The stranger has a rigidbody that is not part of the train, and the loose object has a
    // collider without any body, so the handler must cope with a missing one.
    GameObject& stranger = testing::build(engine, "Stranger", {}, [](GameObject& g) { testing::add_body(g); });
    GameObject& loose = object("Loose");
    loose.add_component<BoxCollider>();
    take(*pickup, stranger);
    take(*pickup, loose);
    EXPECT_FALSE(pickup->Lift) << "another body, or no body at all";
    train.train->trainspeed = 0;
    take(*pickup, *train.loco);
    EXPECT_FALSE(pickup->Lift) << "a train standing still";
    // Slow and backwards still counts as moving; only a speed of exactly zero is shown to refuse
    // the pickup.
    train.train->trainspeed = -0.5f;
    take(*pickup, *train.loco);
    EXPECT_TRUE(pickup->Lift);
}

TEST_F(Pickup, BeyondTheQuotaItStillPaysAndAddsAWagon) {
    frames(2);
    // The quota is already full, so the star count must stay at 5 while the coins and the wagon
    // are still given. The finish must not be set off by a pickup past the quota.
    tally->StarsQuantity = 5;
    take(*pickup, *train.loco);
    EXPECT_EQ(tally->StarsQuantity, 5);
    EXPECT_EQ(tally->startingWealth, 5);
    EXPECT_EQ(train.train->Counter, 1);
    EXPECT_FALSE(train.train->FinishUpBool);
}

TEST_F(Pickup, ATrainRunningBackwardsTakesItsWagonOnceItRunsOnAGap) {
    train.train->trainspeed = -5;
    frames(2);
    take(*pickup, *train.loco);
    // Dividing the 8 m by a negative speed gives a negative time, so the timer alone would let the
    // wagon join at once. Running backwards, the last wagon leads, so the new one has to wait
    // until the train has run forwards again.
    EXPECT_LT(train.train->InstaTime, 0) << "no wait for 8 m";
    seconds(2);
    EXPECT_EQ(train.train->TrailersPositive.size(), 2u) << "not on top of the last wagon, which runs ahead of it";
    joins_a_gap_behind_once_running_on();
}

TEST_F(Pickup, ATankerRefillsEveryTargetAndColoursTheRing) {
    // The locomotive is left at full health while the wagon's target is lowered to 70 further
    // down, so one take shows both the refill of 20 and the case with nothing to fill.
    Health& loco = locomotive_health(50);
    Health& w = health_on(nest({"Mount", "Target"}, &wagon_body().transform()), tags::WeaponsTargetGood, 100);
    w.isGoodWagon = true;
    GameObject& sign = template_object("Refuel");
    // The sign's first child carries the image that gets the pickup's colour, so the copy is
    // checked through child(0).
    object("Face", &sign.transform()).add_component<Image>();
    pickup->isTanker = true;
    // With both flags set the tanker wins, which is why the force field must still have no charge
    // after the take.
    pickup->isForceField = true;  // both flags: a tanker
    pickup->Refuel_UI = Ref<GameObject>(sign);
    GameObject& m = object("ForceFieldManager");
    pickup->ff = Ref<ForceField>(m.add_component<ForceField>());
    frames(2);
    EXPECT_EQ(pickup->driverHealth.get(), &loco);
    w.HealthValue = 70;
    // Noted before the take, so that the wagon colour, the sign and the ring are all compared with
    // the colour the pickup had then.
    const glm::vec4 colour = pickup->randomColor->MainColor;

    take(*pickup, *train.loco);
    EXPECT_EQ(loco.HealthValue, 50) << "at full health nothing changes";
    EXPECT_EQ(w.HealthValue, 90);
    EXPECT_EQ(tally->nextWagonColor, colour);
    EXPECT_EQ(pickup->ff->availables, 0) << "a tanker gives no charge";
    EXPECT_TRUE(train.train->HealthParticlestransform->game_object().active_self()) << "the health burst plays";

    GameObject* copy = engine.find("Refuel(Clone)");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->transform().position(), glm::vec3(0, 0, 20));
    // Same hue as the pickup but half transparent; the sign and the ring's inner colour share it.
    const glm::vec4 inner(colour.x, colour.y, colour.z, 0.5f);
    EXPECT_EQ(copy->transform().child(0)->game_object().get_component<Image>()->color, inner);
    Material& ring = train.train->HealthParticlestransform->game_object().get_component<MeshRenderer>()->material();
    EXPECT_EQ(ring.get_color("_InnerColor"), inner);
    // Compared as hue and value, x and z here: a pickup colour with value 0.8 gives a rim of 0.4
    // with the hue unchanged. The rim stays opaque, unlike the inner colour.
    const glm::vec3 hsv = rgb_to_hsv(ring.get_color("_RimColor"));
    const glm::vec3 picked = rgb_to_hsv(colour);
    EXPECT_NEAR(hsv.z, picked.z / 2, 1e-5f) << "the rim is the same hue at half the value";
    EXPECT_NEAR(hsv.x, picked.x, 1e-5f);
    EXPECT_EQ(ring.get_color("_RimColor").w, 1);
}

TEST_F(Pickup, AForceFieldPickupGivesACharge) {
    GameObject& m = object("ForceFieldManager");
    auto* field = m.add_component<ForceField>();
    // The charge shows up in the interface, so the field gets its tally and button, and the tally
    // its number and icon. Button and icon start hidden, so the check that the button is active
    // proves that the take revealed it.
    field->enemyMoniter = Ref<EnemyMoniter>(tally);
    field->FFbutton = Ref<GameObject>(hidden("FFButton"));
    tally->ForceFieldNumber = Ref<Text>(object("FFNumber").add_component<Text>());
    tally->ForceFieldIcon = Ref<GameObject>(hidden("FFIcon"));
    pickup->isForceField = true;
    pickup->ff = Ref<ForceField>(field);
    frames(2);
    take(*pickup, *train.loco);
    EXPECT_EQ(field->availables, 1);
    EXPECT_TRUE(field->FFbutton->active_self());
    // A force-field pickup still counts as a star; the charge comes on top.
    EXPECT_EQ(tally->StarsQuantity, 1);
}

TEST_F(Pickup, SpinsAndPulsesUntilTakenThenItsTokenSpinsAndItsParticlesRise) {
    // 50 frames are one second, which gives the 100 degrees of turn. The scale swings between 0.27
    // and 0.30, following the engine's clock.
    frames(50);
    const float t = engine.time().time();
    EXPECT_NEAR(pickup->transform().local_scale().x, 0.285f + 0.015f * std::sin(3 * t), 1e-6f);
    EXPECT_NEAR(pickup->transform().euler_angles().y, 100, 0.05f) << "100 degrees a second";
    take(*pickup, *train.loco);
    const glm::vec3 turned = pickup->transform().euler_angles();
    const glm::vec3 scale = pickup->transform().local_scale();
    frames(10);
    // Once taken, the root must stop turning and pulsing; the motion passes to its children.
    EXPECT_EQ(pickup->transform().euler_angles(), turned);
    EXPECT_EQ(pickup->transform().local_scale(), scale);
    // The root stands at height 0, so the world height is the rise itself: 10 frames of 0.2 make
    // 2. Over the same 0.2 s the token turns 500 * 0.2 = 100 degrees.
    EXPECT_NEAR(pickup->ParticlesObject->transform().position().y, 2, 1e-4f) << "0.2 a frame";
    EXPECT_NEAR(pickup->Star->transform().local_euler_angles().y, 100, 0.05f) << "500 degrees a second";
}

}  // namespace
}  // namespace qx
