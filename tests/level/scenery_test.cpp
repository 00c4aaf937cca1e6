// Wrecks that fade away and trees that break.
#include "level/explodable_tree.hpp"
#include "level/wreck.hpp"

#include "foundation/literals.hpp"
#include "trains/train_rig.hpp"

namespace qx {
namespace {

// Lets wrecks age through simulated time and hands bullets straight to trees. The wreck test
// follows the alpha of the materials up to the moment the object is switched off. The tree test
// runs one frame for the random turn, then calls the trigger handler itself, so it needs no
// physics contact.
class Scenery : public testing::TestWorld {};

TEST_F(Scenery, AWreckFadesAtItsRateAndGoesAfterFifteenSeconds) {
    std::vector<MeshRenderer*> parts;
    GameObject& wreck = testing::build(engine, "Wreck", {}, [&](GameObject& g) {
        parts.push_back(g.add_component<MeshRenderer>());
        parts.push_back(object("Wheel", &g.transform()).add_component<MeshRenderer>());
        g.add_component<Wreck>()->fadePerSecond = 0.05f;
    });
    frames(10);  // 0.2 s, the first frame included
    // Ten frames make 0.2 s, and 0.05 * 0.2 = 0.01 is gone from the starting alpha of 1.
    for (MeshRenderer* r : parts) EXPECT_NEAR(r->material().color().w, 0.99f, 1e-4f) << "every part fades";
    EXPECT_EQ(parts[0]->material().color().x, 1) << "only the alpha changes";
    // This brings the age to 14.9 s, just short of the limit; the next 0.2 s passes it.
    seconds(14.7f);
    EXPECT_TRUE(wreck.active_self());
    seconds(0.2f);
    EXPECT_FALSE(wreck.active_self());
    EXPECT_NEAR(parts[0]->material().color().w, 1 - 0.05f * 15, 0.01f);

    // At the default rate the alpha runs below zero long before the end: it is not clamped.
    GameObject& fast = testing::build(engine, "Fast", {}, [&](GameObject& g) {
        g.add_component<MeshRenderer>();
        g.add_component<Wreck>();
    });
    seconds(1);
    // Falling from 1 to below -1 within a second takes a default rate above 2.
    EXPECT_LT(fast.get_component<MeshRenderer>()->material().color().w, -1);
}

TEST_F(Scenery, TreesTurnAtRandomAndOnlyTheFirstBulletsBreakThem) {
    std::vector<float> headings;
    for (int i = 0; i < 5; ++i) {
        GameObject& tree = testing::build(engine, "Tree", {}, [&](GameObject& g) {
            auto* t = g.add_component<ExplodableTree>();
            t->Tree1 = &object("Intact", &g.transform());
            t->Tree2 = &object("Broken", &g.transform());
            t->Tree2->set_active(false);
        });
        // Set before the first frame, when the tree picks its heading, to show that the turn
        // changes y and keeps x.
        tree.transform().set_euler_angles({5, 0, 0});
        frames(1);
        const glm::vec3 e = tree.transform().euler_angles();
        EXPECT_NEAR(e.x, 5, 1e-3f) << "the lean stays";
        EXPECT_NEAR(e.y, std::round(e.y), 1e-3f) << "whole degrees";
        headings.push_back(e.y);

        auto* t = tree.get_component<ExplodableTree>();
        for (std::string_view tag : {tags::bullet3, tags::bullet2, tags::bullet5, tags::Untagged}) {
            GameObject& shot = object("Shot");
            shot.set_tag(tag);
            t->on_trigger_enter(*shot.add_component<SphereCollider>());
        }
        EXPECT_TRUE(t->Tree1->active_self()) << "stays intact";
        GameObject& shot = object("Shot");
        // Odd rounds fire bullet and even ones bullet1, so both breaking tags are covered across
        // the five trees.
        shot.set_tag(i % 2 ? tags::bullet : tags::bullet1);
        t->on_trigger_enter(*shot.add_component<SphereCollider>());
        EXPECT_FALSE(t->Tree1->active_self());
        EXPECT_TRUE(t->Tree2->active_self());
    }
    // Once sorted, the first and last headings are equal only if all five are.
    std::sort(headings.begin(), headings.end());
    EXPECT_NE(headings.front(), headings.back()) << "not all turned alike";
}

}  // namespace
}  // namespace qx
