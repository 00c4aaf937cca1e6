// The wagon chain both kinds of train share, under each kind's rules.
#include "train_rig.hpp"
#include "trains/wagon_chain.hpp"

namespace qx {
namespace {

class WagonChain : public testing::TestWorld {
protected:
    // Three bodies along +z facing +z: the locomotive at z = 0, followers behind at the gaps.
    std::vector<Ref<Rigidbody>> chain(float first_gap, float second_gap) {
        std::vector<Ref<Rigidbody>> bodies;
        for (float z : {0.0f, -first_gap, -first_gap - second_gap}) {
            GameObject& go = testing::build(engine, "Body", {0, 0, z}, [](GameObject& g) { testing::add_body(g); });
            bodies.emplace_back(go.get_component<Rigidbody>());
        }
        frames(1);
        return bodies;
    }
};

TEST_F(WagonChain, AGapWithoutItsBodiesFollowsTheTrainsRule) {
    struct Case {
        WagonChainRules rules;
        float expected;
    };
    for (Case c : {Case{{2.5f, 7, true}, 7}, Case{{2.0f, -1, false}, 6}}) {
        auto bodies = chain(6, 6);
        engine.destroy(bodies[1]->game_object());
        frames(1);
        std::vector<float> gaps{6, 6};
        drag_wagon_chain(c.rules, bodies, gaps, 6, 0.1f, 0);
        EXPECT_EQ(gaps[0], c.expected);
        EXPECT_EQ(gaps[1], c.expected);
    }
}

TEST_F(WagonChain, AFollowerFarBehindHopsOntoTheBodyInFrontAsBodyOrObject) {
    for (bool bodies_move : {true, false}) {
        auto bodies = chain(6, 16);  // the last is 16 behind: past 2.5 times the gap of 6
        std::vector<float> gaps{6, 6};
        drag_wagon_chain({2.5f, 7, bodies_move}, bodies, gaps, 6, 0.1f, 0.1f);
        EXPECT_FLOAT_EQ(gaps[1], 16) << "measured before the corrections";
        auto at = [&](std::size_t i) { return bodies_move ? bodies[i]->position() : bodies[i]->transform().position(); };
        EXPECT_NEAR(glm::distance(at(1), at(2)), 0, 1e-4f) << (bodies_move ? "as a body" : "as an object");
        EXPECT_NEAR(at(1).z, -6 + 0.1f, 1e-4f) << "a follower at its gap moves by the step";
    }
}

}  // namespace
}  // namespace qx
