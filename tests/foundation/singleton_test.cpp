// The shared instance: found, created or refused, with its log lines, across scene loads and
// across engines.
#include "foundation/singleton.hpp"

#include <string>

#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Asks for the shared instance of a type in differing scene states and checks both the object
// returned and the exact log lines written. The first call decides: it takes a placed instance,
// reports an error if there are two, or creates one that survives scene loads, and later calls
// return that same object silently. Destroying it makes later calls in that engine return null.
// Because what Instance remembers lasts from call to call, the order of calls within a test
// matters, and the last test checks that a new engine begins with a clean state.
struct Loader : Singleton<Loader> {
    int loads = 0;
};

// Asks for its own shared instance while it is being created.
struct Eager : Singleton<Eager> {
    Eager* seen = nullptr;
    // Runs inside the outer Instance call, before that call has returned. The inner call must
    // already find this object, otherwise it would create a second one, whose awake would ask
    // again, and so on.
    void awake() override { seen = Instance(); }
};

// This and the next two texts are compared whole, so spacing and punctuation count, including the
// two spaces before the dash in the last one.
const std::string created_line =
    "[Singleton] An instance of Loader is needed in the scene, so '(singleton) Loader' was created with "
    "keep_on_scene_load.";
const std::string quitting_line =
    "[Singleton] Instance 'Loader' already destroyed on application quit. Won't create again - returning null.";
const std::string two_line =
    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! Reopening the scene "
    "might fix it.";

class SharedInstance : public ::testing::Test {
protected:
    static EngineOptions options(const testing::TempAssets& assets) {
        testing::register_all_types();
        assets.write("scenes/Menu.json", R"({"objects": [{"name": "Canvas"}]})");
        assets.write("scenes/Loading.json", R"({"objects": [{"name": "Bar"}]})");
        EngineOptions o;
        o.assets_dir = assets.path();
        return o;
    }
    // Level of the one line with this text; fails the test when there is not exactly one.
    LogLevel level_of(const std::string& text) const {
        // When nothing matches, the result is the info level set below, but the failed expectation
        // has by then marked the test as failed.
        int found = 0;
        LogLevel level = LogLevel::info;
        for (const LogLine& l : engine.log().lines()) {
            if (l.text == text) ++found, level = l.level;
        }
        EXPECT_EQ(found, 1) << text;
        return level;
    }
    std::size_t log_size() const { return engine.log().lines().size(); }
    // The assertion at the end leaves just this helper, not the test that called it, so a caller
    // goes on after a failed scene change.
    void change_scene(std::string_view name) {
        engine.load_scene(name);
        engine.tick(0.02f);
        ASSERT_EQ(engine.scene_name(), name);
    }

    // Declared before engine, whose initialiser writes the scene files through it.
    testing::TempAssets assets{{"Menu", "Loading"}};
    Engine engine{options(assets)};
};

TEST_F(SharedInstance, NoneInTheSceneCreatesOneThatSurvivesSceneLoads) {
    ASSERT_TRUE(engine.load_scene_now("Menu"));
    Loader* made = Loader::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->name(), "(singleton) Loader");
    EXPECT_EQ(made->transform().parent(), nullptr);
    EXPECT_EQ(level_of(created_line), LogLevel::info);

    const std::size_t lines = log_size();
    EXPECT_EQ(Loader::Instance(), made);
    EXPECT_EQ(log_size(), lines) << "later calls write nothing";

    // Marks this very object: a fresh replacement made after the scene change would read 0 instead
    // of 3.
    made->loads = 3;
    change_scene("Loading");
    EXPECT_EQ(engine.find("(singleton) Loader"), &made->game_object());
    EXPECT_EQ(Loader::Instance(), made);
    EXPECT_EQ(made->loads, 3);
    EXPECT_EQ(engine.find_objects_of_type<Loader>().size(), 1u);
}

TEST_F(SharedInstance, OnePlacedInTheSceneIsUsedButNotKept) {
    GameObject& placed = engine.create_object("SceneLoaderHolder");
    Loader* loader = placed.add_component<Loader>();
    EXPECT_EQ(Loader::Instance(), loader);
    EXPECT_EQ(level_of("[Singleton] Using instance already created: SceneLoaderHolder"), LogLevel::info);
    const std::size_t lines = log_size();
    EXPECT_EQ(Loader::Instance(), loader);
    EXPECT_EQ(log_size(), lines);

    // The placed object goes with its scene, so loader is not used after this.
    change_scene("Menu");
    EXPECT_EQ(engine.find("SceneLoaderHolder"), nullptr) << "only a created instance is kept";
}

TEST_F(SharedInstance, TwoPlacedIsAnErrorAndTheFirstIsUsed) {
    Loader* first = engine.create_object("First").add_component<Loader>();
    engine.create_object("Second").add_component<Loader>();
    EXPECT_EQ(Loader::Instance(), first);
    EXPECT_EQ(level_of(two_line), LogLevel::error);
    // The error takes the place of the usual line about an existing instance; it is not written in
    // addition to it.
    EXPECT_FALSE(engine.log().contains("[Singleton] Using instance already created: First"));
    const std::size_t lines = log_size();
    EXPECT_EQ(Loader::Instance(), first);
    EXPECT_EQ(log_size(), lines);
}

TEST_F(SharedInstance, AfterADestructionThereIsNoneForGood) {
    Loader* made = Loader::Instance();
    ASSERT_NE(made, nullptr);
    engine.destroy(made->game_object());
    // The destruction is given a tick to complete before the instance is asked for again.
    engine.tick(0.02f);
    EXPECT_EQ(Loader::Instance(), nullptr);
    // Has to come before the next call, because level_of wants exactly one matching line and each
    // refused call writes another.
    EXPECT_EQ(level_of(quitting_line), LogLevel::warning);
    EXPECT_EQ(Loader::Instance(), nullptr);
    EXPECT_EQ(engine.log().count(LogLevel::warning), 2u) << "the warning comes on every call";
    EXPECT_EQ(engine.find_objects_of_type<Loader>().size(), 0u) << "nothing new is made";

    // Another placed instance does not bring it back either.
    engine.create_object("Late").add_component<Loader>();
    // A new instance in the scene would satisfy a search, so null here means that the refusal is
    // remembered and comes before any search.
    EXPECT_EQ(Loader::Instance(), nullptr);
}

TEST_F(SharedInstance, CreationHookThatAsksForTheInstanceGetsItself) {
    Eager* made = Eager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->seen, made);
    EXPECT_EQ(engine.find_objects_of_type<Eager>().size(), 1u);
}

TEST(SharedInstanceEngines, EachEngineStartsAfresh) {
    testing::register_all_types();
    {
        // The inner scope ends this engine before the next one is built, so the two never exist
        // together.
        Engine engine;
        ASSERT_NE(Loader::Instance(), nullptr);
    }  // tearing the engine down destroys the instance, which would refuse every later call
    Engine engine;
    Loader* second = Loader::Instance();
    ASSERT_NE(second, nullptr);
    // Instance takes no engine argument, so the engine is compared by address to show that the new
    // object belongs to the live one.
    EXPECT_EQ(&second->engine(), &engine);
    EXPECT_FALSE(engine.log().contains(quitting_line));
    EXPECT_TRUE(engine.log().contains(created_line));
}

}  // namespace
}  // namespace qx
