// Fallout volumes where things leave the playfield.
#include "level/fallout_death.hpp"

#include "hazard_rig.hpp"
#include "platform/prefs.hpp"

namespace qx {
namespace {

class Fallout : public testing::TestWorld {
protected:
    Fallout() {
        testing::build(engine, "Fallout", {0, -20, 0}, [](GameObject& g) {
            auto* box = g.add_component<BoxCollider>();
            box->is_trigger = true;
            box->size = {200, 10, 200};
            g.add_component<FalloutDeath>();
        });
    }
};

TEST_F(Fallout, AnythingWithABodyIsDestroyedAndObjectsWithoutOneAreLeft) {
    GameObject& crate = testing::build(engine, "Crate", {0, -20, 0}, [](GameObject& g) {
        g.add_component<Rigidbody>()->use_gravity = false;
        g.add_component<BoxCollider>();
    });
    // A body on the parent carries the child's collider: the whole object goes.
    GameObject& cart = testing::build(engine, "Cart", {10, -20, 0}, [](GameObject& g) { g.add_component<Rigidbody>()->use_gravity = false; });
    testing::build(engine, "Wheel", {10, -20, 0}, [](GameObject& g) { g.add_component<SphereCollider>(); }, &cart.transform());
    // A collider without a body anywhere above it is scenery. The physics never reports two
    // fixed colliders to each other, so it is handed over directly.
    GameObject& rock = testing::build(engine, "Rock", {-10, -20, 0}, [](GameObject& g) { g.add_component<BoxCollider>(); });
    engine.find("Fallout")->get_component<FalloutDeath>()->on_trigger_enter(*rock.get_component<BoxCollider>());
    Ref<GameObject> crate_ref(crate), cart_ref(cart);
    frames(3);
    EXPECT_FALSE(crate_ref);
    EXPECT_FALSE(cart_ref);
    EXPECT_TRUE(rock.active_self());
    EXPECT_EQ(errors(), 0u);
}

TEST_F(Fallout, ThePlayersTrainFallingOutLosesTheLevelAndGoes) {
    auto p = testing::make_player_train(engine, {6, 6}, 5);
    Ref<GameObject> wagon(p.wagons[0]);
    frames(1);
    p.driver->GogoStart();
    for (GameObject* g : {p.loco, p.wagons[0], p.wagons[1]}) {
        auto* rb = g->get_component<Rigidbody>();
        rb->set_position(rb->position() + glm::vec3(0, -20, 0));
    }
    frames(2);
    EXPECT_FALSE(wagon) << "the wagons are destroyed";
    EXPECT_TRUE(engine.log().contains("Lost"));
    EXPECT_FALSE(p.driver->enabled());
    EXPECT_EQ(p.loco->get_component<Rigidbody>(), nullptr) << "the locomotive's body is gone";
    EXPECT_FALSE(p.loco->get_component<AudioSource>()->is_playing());
    seconds(5.2f);
    EXPECT_TRUE(engine.find("TrainComplete/LoseScreen")->active_self()) << "its loss sequence ran to the end";
    EXPECT_TRUE(engine.prefs().entries().empty());
    EXPECT_EQ(errors(), 0u);
}

}  // namespace
}  // namespace qx
