// The monkey soak: its checks see each kind of fault, and a short soak of every scene finds none.
#include "app/soak.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>

#include "platform/physics/components.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Tests the soak at two levels. The first test builds small worlds by hand and asks
// soak_invariants for its verdict on each after a single tick; the others call run_soak, which
// plays whole scenes, fills in a SoakScene for each and returns an exit code. A fault is reported
// as text, so an empty string means that none was found.
class SoakChecks : public testing::TestWorld {};

TEST_F(SoakChecks, EachInvariantNamesWhatBroke) {
    constexpr float depth = -50;
    // Being constexpr, inf can be read inside the lambdas without a capture; a lambda with a
    // capture would not convert to the plain function pointer in Case::make.
    constexpr float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*make)(Engine&);
        const char* fault;  // empty: none
    };
    const Case cases[] = {
        {"a body at rest on the table", [](Engine& e) { e.create_object("Cart").add_component<Rigidbody>()->use_gravity = false; }, ""},
        {"an error on the log",
         [](Engine& e) { e.report_error(nullptr, "update", "boom"); }, "an error was logged: "},
        {"an object at an infinite place",
         [](Engine& e) { e.create_object("Lost").transform().set_local_position({inf, 0, 0}); }, "Lost is at no finite place"},
        {"an active body below the fallout depth",
         [](Engine& e) {
             // Gravity is off so that the cart is still at y -60, 10 below the limit of -50, when
             // the check comes after the tick.
             GameObject& g = e.create_object("Cart");
             g.transform().set_local_position({0, -60, 0});
             g.add_component<Rigidbody>()->use_gravity = false;
         },
         "Cart fell below the playfield and is still active"},
        {"an inactive body down there is no fault",
         [](Engine& e) {
             GameObject& g = e.create_object("Wreck");
             g.transform().set_local_position({0, -60, 0});
             g.add_component<Rigidbody>();
             g.set_active(false);
         },
         ""},
    };
    for (const Case& c : cases) {
        Engine engine(options());
        // Counted before make runs, so errors from building the engine itself are not held against
        // the case; each case has a fresh engine, so no fault carries over into the next.
        const std::size_t before = engine.log().count(LogLevel::error);
        c.make(engine);
        engine.tick(0.02f);
        const std::string fault = soak_invariants(engine, before, depth);
        // A case without a fault must match exactly. Another is compared only over the length of
        // the expected text, since details may follow it; substr stops at the end of a shorter
        // string, so a missing fault fails the comparison and does not throw.
        if (*c.fault == 0) EXPECT_EQ(fault, "") << c.what;
        else EXPECT_EQ(fault.substr(0, std::string(c.fault).size()), c.fault) << c.what << ": " << fault;
    }
}

// Every scene of the game's list, a few hundred random actions each: nothing logged, nothing lost.
// A level that ends and waits is started again, so each gets its game time.
TEST(Soak, EveryScenePlaysThroughRandomTapsWithoutAFault) {
    SoakOptions o;
    o.seconds = 40;
    std::vector<SoakScene> results;
    std::ostringstream out, err;
    EXPECT_EQ(run_soak(o, results, out, err), 0) << err.str();
    ASSERT_GE(results.size(), 3u) << out.str();
    for (const SoakScene& r : results) {
        EXPECT_EQ(r.fault, "") << r.scene;
        EXPECT_GE(r.game_seconds, 40 - 1.0 / 60) << r.scene;
        EXPECT_GT(r.actions, 100) << r.scene;
    }
}

// A scene with a fault in it: a cart that falls off the table is reported, with exit code 1.
TEST(Soak, AFallingBodyEndsTheSceneWithItsFault) {
    testing::TempAssets assets({"Drop", "Calm"});
    // Gravity stays on here and nothing lies beneath the cart, so it falls until the depth check
    // catches it.
    assets.write("scenes/Drop.json", R"({"objects": [
        {"name": "Cart", "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]}]})");
    assets.write("scenes/Calm.json", R"({"objects": [{"name": "Stone"}]})");
    SoakOptions o;
    o.assets = assets.path();
    o.seconds = 10;
    std::vector<SoakScene> results;
    std::ostringstream out, err;
    EXPECT_EQ(run_soak(o, results, out, err), 1);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_LT(results[0].frames, 10 * 60) << "the soak of a scene stops at its first fault";
    EXPECT_NE(results[0].fault.find("in Drop: Cart fell below the playfield and is still active"), std::string::npos)
        << results[0].fault;
    EXPECT_EQ(results[1].fault, "") << "the next scene is soaked all the same";
    EXPECT_NE(err.str().find("quorlex soak: Drop: at "), std::string::npos) << err.str();
}

TEST(Soak, ASceneThatCannotLoadIsAFault) {
    testing::TempAssets assets({"Broken"});
    // The zero scale is refused at load, and the message must tell both the stage and the field
    // that failed.
    assets.write("scenes/Broken.json", R"({"objects": [{"name": "A", "scale": 0}]})");
    SoakOptions o;
    o.assets = assets.path();
    o.scenes = {"Broken"};
    std::vector<SoakScene> results;
    std::ostringstream out, err;
    EXPECT_EQ(run_soak(o, results, out, err), 1);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_NE(results[0].fault.find("cannot load: "), std::string::npos) << results[0].fault;
    EXPECT_NE(results[0].fault.find("scale: expected a number above 0"), std::string::npos) << results[0].fault;
}

}  // namespace
}  // namespace qx
