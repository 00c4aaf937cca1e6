// The object pool: registration, growth, reuse order, activation order, returns and the
// pooler lookup across scene changes.
#include "foundation/object_pooler.hpp"

#include <string>
#include <vector>

#include "foundation/literals.hpp"
#include "platform/math.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Follows pooled copies from registration through hand-out, growth and return, and then looks the
// pooler up across scenes and engines. A copy moves between two records kept per key: a queue of
// free copies and a set of those handed out, found by instance id. GetObject() takes from the
// queue or copies the template, and ReturnObjectToQueue() puts a copy back only if the pool named
// by its key has it recorded as handed out. Shot writes a Sighting whenever one of its hooks runs,
// so the tests can check the order of activation and positioning.
struct Sighting {
    std::string hook;
    glm::vec3 position;
    glm::quat rotation;
};
// Shared by every Shot and filled in the order the hooks run; the fixture clears it so that one
// test does not see another's entries.
std::vector<Sighting> sightings;

// A pooled shot that notes where it stands when its hooks run, and can give itself back.
struct Shot : PoolObject {
    float lifetime = 0;
    void on_enable() override { sightings.push_back({"on_enable", transform().position(), transform().rotation()}); }
    void OnAwake() override {
        sightings.push_back({"OnAwake", transform().position(), transform().rotation()});
        // With a lifetime of 0 the shot stays out until a test returns it by hand.
        if (lifetime > 0) Done(lifetime);
    }
    // The timed return test sets lifetime on a template and relies on the pooled copy having the
    // same value.
    static void describe(Schema<Shot>& s) { s.field("lifetime", &Shot::lifetime); }
};

class Pool : public testing::TestWorld {
protected:
    Pool() {
        testing::register_all_types();
        Registry::global().add<Shot, PoolObject>();
        sightings.clear();
        GameObject& holder = object("BulletPooler");
        holder.set_tag(tags::BulletPoolerObject);
        // Away from the origin, so that a position taken relative to the pooler by mistake would
        // be 50 off in y.
        holder.transform().set_position({0, 50, 0});
        pooler = holder.add_component<ObjectPooler>();
    }

    // An inactive scene object with a Shot, standing at position.
    GameObject& shot_template(std::string name, glm::vec3 position = {}) {
        GameObject& t = object(std::move(name));
        t.set_active(false);
        t.transform().set_position(position);
        t.add_component<Shot>();
        return t;
    }
    std::size_t object_count() const {
        std::size_t n = 0;
        // The comma counts the object and then yields true, which keeps the walk going.
        engine.visit([&](GameObject&) { return ++n, true; });
        return n;
    }
    // Dereferences the lookup unchecked, so the key must already have a pool; tests for absent
    // keys use contains() instead.
    std::size_t free_count(std::string_view key) const { return pooler->poolFreeDictionary.find(key)->second.size(); }
    std::size_t used_count(std::string_view key) const { return pooler->poolUsedDictionary.find(key)->second.size(); }
    bool handed_out(std::string_view key, const GameObject& go) const {
        return pooler->poolUsedDictionary.find(key)->second.contains(go.instance_id());
    }
    GameObject* get(std::string_view key, glm::vec3 at = {}) { return pooler->GetObject(key, at, glm::quat(1, 0, 0, 0)); }

    ObjectPooler* pooler;
};

TEST_F(Pool, FirstRegistrationOfAKeyWins) {
    GameObject& t = shot_template("T");
    GameObject& u = object("U");
    pooler->CreatePool(pools::bullet, t, 5);
    pooler->CreatePool(pools::bullet, u, 10);
    EXPECT_EQ(pooler->poolTemplates.find("bullet")->second.get(), &t);
    // The second call neither replaces the pool nor tops it up: 5 copies, not 10 or 15.
    EXPECT_EQ(free_count("bullet"), 5u);
    EXPECT_EQ(u.get_component<PoolObject>(), nullptr) << "the losing template is left alone";

    Transform* container = pooler->transform().find("bullet pool");
    ASSERT_NE(container, nullptr);
    EXPECT_EQ(pooler->poolParents.find("bullet")->second.get(), &container->game_object());
    ASSERT_EQ(container->child_count(), 5u);
    for (Transform* c : container->children()) {
        EXPECT_FALSE(c->game_object().active_self());
        EXPECT_EQ(c->game_object().get_component<Shot>()->poolKey, "bullet");
    }
}

TEST_F(Pool, TemplateWithoutPoolObjectGetsOne) {
    GameObject& flash = object("Flash");
    flash.set_active(false);
    pooler->CreatePool(pools::impactFlash, flash, 2);
    // The component is put on the template itself, so copies made from it later carry the key as
    // well.
    ASSERT_NE(flash.get_component<PoolObject>(), nullptr);
    EXPECT_EQ(flash.get_component<PoolObject>()->poolKey, "impactFlash");
    GameObject* copy = get(pools::impactFlash, {4, 0, 0});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->get_component<PoolObject>()->poolKey, "impactFlash");
    EXPECT_TRUE(copy->active_self());
}

TEST_F(Pool, GrowsByOneAndReusesInReturnOrder) {
    pooler->CreatePool(pools::bullet, shot_template("T"), 4);
    std::vector<GameObject*> out;
    for (int i = 0; i < 5; ++i) out.push_back(get(pools::bullet));
    for (GameObject* go : out) ASSERT_NE(go, nullptr);
    EXPECT_EQ(pooler->transform().find("bullet pool")->child_count(), 5u) << "the fifth request made a fifth copy";
    EXPECT_EQ(out[4]->transform().parent(), pooler->transform().find("bullet pool"));
    EXPECT_EQ(used_count("bullet"), 5u);
    EXPECT_EQ(free_count("bullet"), 0u);

    // A shuffled order, so that neither the hand-out order nor last in, first out could pass by
    // accident.
    const std::vector<GameObject*> returned{out[3], out[0], out[4], out[1], out[2]};
    for (GameObject* go : returned) pooler->ReturnObjectToQueue(*go);
    EXPECT_EQ(used_count("bullet"), 0u);
    std::vector<GameObject*> again;
    for (int i = 0; i < 5; ++i) again.push_back(get(pools::bullet));
    // The free copies form a queue: the one returned first goes out first.
    EXPECT_EQ(again, returned);
    EXPECT_EQ(pooler->transform().find("bullet pool")->child_count(), 5u);
}

TEST_F(Pool, ACopyDestroyedWhileFreeIsSkippedAndReplaced) {
    pooler->CreatePool(pools::bullet, shot_template("T"), 2);
    GameObject* first = get(pools::bullet);
    // The returned copy joins the queue behind the one never used, so the first request below gets
    // that live copy and the second meets the destroyed entry.
    pooler->ReturnObjectToQueue(*first);
    engine.destroy(*first);  // say it fell out of the world on its way back
    frames(1);
    std::vector<GameObject*> out{get(pools::bullet), get(pools::bullet)};
    for (GameObject* go : out) ASSERT_NE(go, nullptr);
    EXPECT_NE(out[0], out[1]);
    // Two were made, one was lost and one was made in its place: 2 - 1 + 1 = 2.
    EXPECT_EQ(pooler->transform().find("bullet pool")->child_count(), 2u) << "the lost copy was made again";
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Pool, ActivationComesBeforePositioning) {
    pooler->CreatePool(pools::bullet, shot_template("T", {1, 2, 3}), 1);
    const glm::quat turned = from_euler({0, 90, 0});
    GameObject* go = pooler->GetObject(pools::bullet, {10, 0, 0}, turned);
    // Exactly two entries: making the copy from an inactive template ran neither hook, and the
    // hand-out ran each once.
    ASSERT_EQ(sightings.size(), 2u);
    EXPECT_EQ(sightings[0].hook, "on_enable");
    EXPECT_NEAR(glm::distance(sightings[0].position, glm::vec3(1, 2, 3)), 0, 1e-4f) << "still where it was made";
    EXPECT_EQ(sightings[1].hook, "OnAwake");
    EXPECT_NEAR(glm::distance(sightings[1].position, glm::vec3(10, 0, 0)), 0, 1e-4f);
    // A quaternion and its negative describe the same rotation, so only the size of the dot
    // product counts.
    EXPECT_NEAR(std::abs(glm::dot(sightings[1].rotation, turned)), 1, 1e-4f);

    pooler->ReturnObjectToQueue(*go);
    sightings.clear();
    pooler->GetObject(pools::bullet, {20, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_EQ(sightings.size(), 2u);
    // Returning a copy does not move it, so code in on_enable sees the previous shot's position;
    // anything that depends on the new place belongs in OnAwake.
    EXPECT_NEAR(glm::distance(sightings[0].position, glm::vec3(10, 0, 0)), 0, 1e-4f) << "where it was last used";
    EXPECT_NEAR(glm::distance(sightings[1].position, glm::vec3(20, 0, 0)), 0, 1e-4f);
}

TEST_F(Pool, KeyWithoutPoolGivesNothingAndMakesNothing) {
    pooler->CreatePool(pools::impactFlash, shot_template("Flash"), 4);
    // Counted after the other pool is made, so that its four copies do not blur the comparison.
    const std::size_t before = object_count();
    EXPECT_EQ(get(pools::impactFlashSpecial), nullptr);
    EXPECT_EQ(object_count(), before);
    // The failed lookup must not leave an empty entry behind, or the key would later look
    // registered.
    EXPECT_FALSE(pooler->poolTemplates.contains(pools::impactFlashSpecial));
    EXPECT_FALSE(pooler->poolFreeDictionary.contains(pools::impactFlashSpecial));
}

TEST_F(Pool, TemplateUnderTwoKeysCarriesTheLaterKey) {
    GameObject& t = shot_template("T");
    pooler->CreatePool("a", t, 1);
    // Writes "b" over the key on the shared template; the copy already made for pool "a" keeps its
    // own.
    pooler->CreatePool("b", t, 1);
    EXPECT_EQ(t.get_component<Shot>()->poolKey, "b");
    GameObject* seeded = get("a");
    // Pool "a" held a single copy, so this request has to make one from the template, which by now
    // says "b".
    GameObject* grown = get("a");
    EXPECT_EQ(seeded->get_component<Shot>()->poolKey, "a");
    EXPECT_EQ(grown->get_component<Shot>()->poolKey, "b") << "copied from the template after the second registration";

    pooler->ReturnObjectToQueue(*grown);
    EXPECT_FALSE(grown->active_self());
    EXPECT_TRUE(handed_out("a", *grown)) << "still recorded in the pool that made it";
    EXPECT_EQ(free_count("a"), 0u);
    // The one free copy is the one pool "b" was made with. Returning looks under "b", where this
    // object was never handed out, so it is only switched off.
    EXPECT_EQ(free_count("b"), 1u) << "and not queued in the pool its key names";

    pooler->ReturnObjectToQueue(*seeded);
    EXPECT_EQ(free_count("a"), 1u);
}

TEST_F(Pool, ReturningWhatWasNotHandedOutOnlyDeactivates) {
    pooler->CreatePool(pools::bullet, shot_template("T"), 2);
    GameObject* go = get(pools::bullet);
    pooler->ReturnObjectToQueue(*go);
    // Switched on again so that the second return has something visible to undo.
    go->set_active(true);
    pooler->ReturnObjectToQueue(*go);  // a second return
    EXPECT_FALSE(go->active_self());
    EXPECT_EQ(free_count("bullet"), 2u) << "queued once only";

    GameObject& stray = object("Stray");
    // The key names a real pool, but this object was not handed out by it, so matching the key
    // alone must not get it queued.
    stray.add_component<Shot>()->poolKey = "bullet";
    pooler->ReturnObjectToQueue(stray);
    EXPECT_FALSE(stray.active_self());
    EXPECT_EQ(free_count("bullet"), 2u);

    GameObject& plain = object("Plain");
    pooler->ReturnObjectToQueue(plain);
    EXPECT_TRUE(plain.active_self()) << "no PoolObject: left as it is";

    GameObject& unknown = object("Unknown");
    unknown.add_component<Shot>()->poolKey = "nothing";
    pooler->ReturnObjectToQueue(unknown);
    EXPECT_FALSE(unknown.active_self());
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Pool, DoneReturnsTheCopyAfterGameTimeEvenWhenDeactivated) {
    GameObject& t = shot_template("T");
    // Has to be set before the pool is made, because the copies are taken from the template at
    // that point.
    t.get_component<Shot>()->lifetime = 0.5f;
    pooler->CreatePool(pools::bullet, t, 1);
    frames(1);
    GameObject* go = get(pools::bullet);
    seconds(0.2f);
    // Switching the copy off must not stop its countdown, or a shot that hit something would never
    // come back to the pool.
    go->set_active(false);  // hit something
    seconds(0.1f);
    EXPECT_TRUE(handed_out("bullet", *go));
    engine.time().set_scale(0.5f);
    // Game time so far is 0.2 + 0.1 + 0.15 = 0.45 s, just short of the 0.5 s lifetime; real time
    // has already reached 0.6 s.
    seconds(0.3f);  // only 0.15 s of game time
    EXPECT_TRUE(handed_out("bullet", *go));
    engine.time().set_scale(1);
    // Brings game time to 0.55 s, past the lifetime, so the copy is back in the queue.
    seconds(0.1f);
    EXPECT_FALSE(handed_out("bullet", *go));
    EXPECT_EQ(free_count("bullet"), 1u);
    EXPECT_EQ(get(pools::bullet), go);
    EXPECT_EQ(errors(), 0u);
}

// Owns a real engine that loads scenes from files, because the lookup under test depends on which
// scene and which engine are current.
class PoolAcrossScenes : public ::testing::Test {
protected:
    // The scenes differ only in the holder's name, which lets a test tell whose pooler it was
    // given.
    static std::string pooler_scene(const std::string& name) {
        return R"({"objects": [{"name": ")" + name +
               R"(", "tag": "BulletPoolerObject", "components": [{"type": "ObjectPooler"}]}]})";
    }
    static EngineOptions options(const testing::TempAssets& assets) {
        // Types have to be registered before a scene loads, since the scene files name
        // ObjectPooler by its type string.
        testing::register_all_types();
        assets.write("scenes/LevelA.json", pooler_scene("PoolerA"));
        assets.write("scenes/LevelB.json", pooler_scene("PoolerB"));
        assets.write("scenes/Bare.json", R"({"objects": [{"name": "Ground"}]})");
        EngineOptions o;
        o.assets_dir = assets.path();
        return o;
    }

    // Must be declared before the engine: members are built in order, and options() writes the
    // scene files into it. Destruction runs in reverse, so the files outlast the engine.
    testing::TempAssets assets{{"LevelA", "LevelB", "Bare"}};
    Engine engine{options(assets)};
};

TEST_F(PoolAcrossScenes, PoolerIsFoundAgainAfterASceneChange) {
    ASSERT_TRUE(engine.load_scene_now("LevelA"));
    ObjectPooler* a = ObjectPooler::instance();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name(), "PoolerA");
    // Asking again within the same scene gives the same pooler.
    EXPECT_EQ(ObjectPooler::instance(), a);

    engine.load_scene("LevelB");
    // load_scene() only requests the change and the tick carries it out, unlike load_scene_now()
    // above.
    engine.tick(0.02f);
    ObjectPooler* b = ObjectPooler::instance();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "PoolerB");

    engine.load_scene("Bare");
    engine.tick(0.02f);
    EXPECT_EQ(ObjectPooler::instance(), nullptr);
    // Giving a copy back without a pooler is reported, not fatal.
    GameObject& go = engine.create_object("Lost");
    // The 0.01 s delay runs out within the next 0.02 s tick, when no scene holds a pooler, so
    // exactly one error is expected.
    go.add_component<PoolObject>()->Done(0.01f);
    engine.tick(0.02f);
    EXPECT_EQ(engine.log().count(LogLevel::error), 1u);
}

TEST_F(PoolAcrossScenes, ASecondEngineNeverGetsTheFirstOnesPooler) {
    ASSERT_TRUE(engine.load_scene_now("LevelA"));
    ASSERT_NE(ObjectPooler::instance(), nullptr);
    {
        // Lives only in this block, so the lookup after it runs with the second engine already
        // destroyed.
        Engine second{options(assets)};
        ASSERT_TRUE(second.load_scene_now("LevelB"));
        ObjectPooler* b = ObjectPooler::instance();
        ASSERT_NE(b, nullptr);
        // Compares the owning engine, because a pooler left over from the first one would also be
        // non-null.
        EXPECT_EQ(&b->engine(), &second);
    }
    ObjectPooler* a = ObjectPooler::instance();
    ASSERT_NE(a, nullptr);
    // The first engine was never reloaded, so its pooler must be found again once the second is
    // gone.
    EXPECT_EQ(&a->engine(), &engine);
}

}  // namespace
}  // namespace qx
