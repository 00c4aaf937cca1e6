// The level spawner and its spawn points, sprays, force-field bubbles and wagon colours.
#include "effects/instantiation1.hpp"

#include <set>

#include "combat/combat_world.hpp"
#include "combat/force_field.hpp"
#include "effects/control_particles_spawner.hpp"
#include "effects/random_color.hpp"
#include "effects/spray.hpp"
#include "platform/math.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {
namespace {

// Checks how pickups are placed at spawn points, how sprays and force-field segments react, and
// how wagons get their colour. The Spawner fixture holds an instantiation1 with two star templates
// and makes tagged points that refer back to it; placements are recognised afterwards by clone
// name and position. Its spawnTR list is the shared state: spawner() takes entries out, while
// spawnerSingle() and points that come free put entries in, duplicates included. The Bubble
// fixture builds a force field whose segments register over several frames, so its tests advance
// one frame at a time.
class Spawner : public testing::CombatWorld {
protected:
    Spawner() {
        spawner = object("Instantiator").add_component<instantiation1>();
        spawner->Stars = {Ref<GameObject>(template_object("StarA")), Ref<GameObject>(template_object("StarB"))};
    }
    std::vector<GameObject*> points(int n) {
        std::vector<GameObject*> out;
        for (int i = 0; i < n; ++i) {
            GameObject& p = object("Point" + std::to_string(i));
            p.set_tag(tags::InstantiationPoint);
            // Points stand 10 apart along x, so x alone tells them apart, which placed_at() relies
            // on.
            p.transform().set_position({10.0f * static_cast<float>(i), 0, 0});
            p.add_component<InstantiationPoint>()->instantiator = Ref<instantiation1>(spawner);
            out.push_back(&p);
        }
        return out;
    }
    int placed() const { return count_named("StarA(Clone)") + count_named("StarB(Clone)"); }
    // A set merges equal positions, so two stars on one point would make it smaller than placed().
    std::set<float> placed_at() const {
        std::set<float> xs;
        engine.visit([&](GameObject& go) {
            if (go.name.ends_with("(Clone)") && go.name.starts_with("Star")) xs.insert(go.transform().position().x);
            return true;
        }, false);
        return xs;
    }
    // Start, the frame's wait and the 0.1 s before the first placement.
    void start_level() { frames(8); }

    instantiation1* spawner = nullptr;
};

TEST_F(Spawner, TheFirstPlacementTakesHalfTheQuantityPlusOneAtDistinctPoints) {
    struct Case {
        int quantity, placed, left;
    };
    // The count is quantity / 2 + 1 in whole numbers: 5 gives 2 + 1 = 3 and leaves 2, while 0
    // still places one and drops to -1. A quantity already below zero places nothing and stays as
    // it is.
    for (Case c : {Case{5, 3, 2}, Case{0, 1, -1}, Case{1, 1, 0}, Case{-1, 0, -1}}) {
        SCOPED_TRACE("quantity " + std::to_string(c.quantity));
        spawner->spawnTR.clear();
        std::vector<GameObject*> ps = points(8);
        // The list is filled by hand because spawner() is called here before a frame has run in
        // which the level could gather its points.
        for (GameObject* p : ps) spawner->spawnTR.emplace_back(p->transform());
        spawner->quantity = c.quantity;
        const int before = placed();
        spawner->spawner();
        EXPECT_EQ(placed() - before, c.placed);
        EXPECT_EQ(spawner->quantity, c.left);
        // Every placement uses up its entry, so quantity 5 leaves 8 - 3 = 5.
        EXPECT_EQ(spawner->spawnTR.size(), 8u - static_cast<std::size_t>(c.placed));
        for (GameObject* p : ps) engine.destroy(*p);
        // Both branches return true to keep the walk going; the comma expression destroys the
        // clone first.
        engine.visit([&](GameObject& go) { return go.name.ends_with("(Clone)") ? (engine.destroy(go), true) : true; });
        frames(1);
    }
}

TEST_F(Spawner, EveryPickupTakenListsEveryPointAgain) {
    points(6);
    spawner->quantity = 4;
    start_level();
    // Quantity 4 gives 4 / 2 + 1 = 3 stars, which leaves 3 of the 6 points listed.
    EXPECT_EQ(placed(), 3);
    EXPECT_EQ(placed_at().size(), 3u) << "each at its own point";
    EXPECT_EQ(spawner->spawnTR.size(), 3u);
    spawner->spawnerSingle();
    spawner->spawnerSingle();
    // Each single placement lists all 6 points again and takes none out, so 3 + 6 + 6 = 15.
    EXPECT_EQ(spawner->spawnTR.size(), 15u);
    EXPECT_EQ(placed(), 5);
}

TEST_F(Spawner, WithoutPointsOrTemplatesNothingIsPlaced) {
    spawner->quantity = 3;
    start_level();
    spawner->spawnerSingle();
    EXPECT_EQ(placed(), 0);
    points(2);
    spawner->Stars.clear();
    spawner->spawnGO.clear();
    // The points were made after the level started, so they are listed by hand; now points exist
    // but templates do not, the reverse of the case above.
    for (GameObject* p : engine.find_all_with_tag(tags::InstantiationPoint)) spawner->spawnGO.emplace_back(p);
    spawner->spawnerSingle();
    spawner->spawner();
    EXPECT_EQ(placed(), 0);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Spawner, APointUnderTheTrainIsWithdrawnYetCanStillTakeTheNextPickup) {
    std::vector<GameObject*> ps = points(2);
    // A negative quantity makes the opening placement do nothing, so both points are still listed
    // when the train arrives.
    spawner->quantity = -1;
    start_level();
    ASSERT_EQ(spawner->spawnTR.size(), 2u);
    InstantiationPoint& point = *ps[0]->get_component<InstantiationPoint>();
    std::vector<GameObject*> targets;
    for (int i = 0; i < 3; ++i) {
        GameObject& t = object("Target");
        t.set_tag(tags::WeaponsTargetGood);
        t.add_component<BoxCollider>();
        targets.push_back(&t);
    }
    GameObject& other = object("Other");
    other.add_component<BoxCollider>();
    point.on_trigger_enter(*other.get_component<Collider>());
    EXPECT_TRUE(point.isAvailable) << "only the train's targets count";

    // The locomotive and two wagons pass one after another: each takes one entry out.
    for (GameObject* t : targets) point.on_trigger_enter(*t->get_component<Collider>());
    EXPECT_FALSE(point.isAvailable);
    // The first target removes this point's only entry, 2 - 1 = 1; the other two find nothing to
    // remove and must leave the other point's entry alone.
    EXPECT_EQ(spawner->spawnTR.size(), 1u) << "an entry that is not listed removes nothing";
    spawner->spawnerSingle();
    // The pickup lists both points again, the withdrawn one among them: 1 + 2 = 3.
    EXPECT_EQ(spawner->spawnTR.size(), 3u);
    for (GameObject* t : targets) point.on_trigger_exit(*t->get_component<Collider>());
    EXPECT_TRUE(point.isAvailable);
    // Three targets leave and each adds one entry, 3 + 3 = 6, although the point was withdrawn
    // only once.
    EXPECT_EQ(spawner->spawnTR.size(), 6u) << "every exit lists the point again";
}

TEST_F(Spawner, ASpraySetsOffItsOwnEmitter) {
    GameObject& s = object("Spray");
    s.set_tag(tags::SprayParticles);
    auto* emitter = s.add_component<ParticleSystem>();
    // Switched off first, so that only emitSpray() can account for it being on.
    emitter->emission_enabled = false;
    auto* spray = s.add_component<Spray>();
    frames(1);
    spray->emitSpray();
    EXPECT_TRUE(emitter->emission_enabled);
}

class Bubble : public testing::CombatWorld {
protected:
    Bubble() {
        root = &object("ForceFieldBasicMultiple01_Mobile");
        field = root->add_component<ForceField>();
        // Has to be made before Sparks: the tests expect segments to move under child 0 of the
        // root.
        object("Segments", &root->transform());
        sparks = object("Sparks", &root->transform()).add_component<ParticleSystem>();
    }
    ControlParticlesSpawner& segment(bool starter) {
        // Starts under the locomotive, so a later parent below the field shows that the segment
        // moved itself.
        GameObject& go = object("Segment", &train.loco->transform());
        auto* c = go.add_component<ControlParticlesSpawner>();
        c->isStarterObject = starter;
        return *c;
    }

    GameObject* root = nullptr;
    ForceField* field = nullptr;
    ParticleSystem* sparks = nullptr;
};

TEST_F(Bubble, RegisteringWhileTheFieldIsOffHidesItAndKeepsItListed) {
    ControlParticlesSpawner& c = segment(false);
    ControlParticlesSpawner& starter = segment(true);
    // Registration is spread over frames: the first moves the segment under the field and finds
    // the sparks, the second lists it, and the third hides it because the field is off.
    frames(1);
    EXPECT_EQ(c.transform().parent(), root->transform().child(0));
    EXPECT_EQ(c.cps.get(), sparks);
    EXPECT_EQ(starter.transform().parent(), root->transform().child(0));
    frames(1);
    ASSERT_EQ(field->ForceFields.size(), 1u) << "the starter is listed by the scene, not by itself";
    EXPECT_EQ(field->ForceFields[0].get(), &c.game_object());
    EXPECT_TRUE(c.game_object().active_self());
    frames(1);
    EXPECT_FALSE(c.game_object().active_self());
    EXPECT_EQ(field->ForceFields.size(), 1u);
}

TEST_F(Bubble, RegisteringWhileTheFieldIsOnGrowsItToFullSizeInTwoSeconds) {
    field->isActive = true;
    ControlParticlesSpawner& c = segment(false);
    frames(2);
    ASSERT_EQ(field->ForceFields.size(), 1u);
    seconds(1);
    // Growth to 9 over 2 s passes 4.5 at 1 s. One frame adds about 0.09, so the tolerance allows
    // for roughly two frames of delay.
    EXPECT_NEAR(c.tmp9, 4.5f, 0.2f);
    seconds(1);
    // The end size is compared almost exactly, so growth must stop at 9 and not overshoot by part
    // of a frame's step.
    EXPECT_FLOAT_EQ(c.transform().local_scale().x, 9);
    EXPECT_TRUE(c.game_object().active_self());
}

TEST_F(Bubble, StopsEnemyBulletsWithASpark) {
    ControlParticlesSpawner& c = segment(true);
    frames(1);
    GameObject& enemy = object("EnemyShot");
    enemy.set_tag(tags::bullet1);
    enemy.transform().set_position({1, 2, 3});
    GameObject& ours = object("OurShot");
    ours.set_tag(tags::bullet);
    Collision hit;
    hit.game_object = &ours;
    // The friendly shot goes first and has to stay active, which shows that the tag decides and
    // not the contact itself.
    c.on_collision_enter(hit);
    EXPECT_TRUE(ours.active_self());
    hit.game_object = &enemy;
    c.on_collision_enter(hit);
    EXPECT_FALSE(enemy.active_self());
    // Only the struck object is filled in on the collision, and the spark is expected at that
    // bullet's own position.
    EXPECT_EQ(sparks->transform().position(), glm::vec3(1, 2, 3));
    frames(1);
    EXPECT_EQ(sparks->particle_count(), 1u);
}

TEST_F(Spawner, AWagonTakesTheColourOfTheLastTankerAndOtherObjectsABrightOne) {
    // Set before the first frame, since the wagon picks its colour up during that frame.
    tally->nextWagonColor = {0.1f, 0.2f, 0.9f, 1};
    GameObject& w = object("Wagon");
    w.add_component<MeshRenderer>();
    auto* wagon = w.add_component<RandomColor>();
    wagon->isWagon = true;
    GameObject& t = object("Pickup");
    t.add_component<MeshRenderer>();
    auto* other = t.add_component<RandomColor>();
    frames(1);
    EXPECT_EQ(wagon->MainColor, tally->nextWagonColor);
    EXPECT_EQ(w.get_component<MeshRenderer>()->material().color(), tally->nextWagonColor);
    const glm::vec3 hsv = rgb_to_hsv(other->MainColor);
    EXPECT_GE(hsv.y, 0.75f - 1e-5f);
    EXPECT_GE(hsv.z, 0.75f - 1e-5f);
    EXPECT_NE(other->MainColor, tally->nextWagonColor);
}

}  // namespace
}  // namespace qx
