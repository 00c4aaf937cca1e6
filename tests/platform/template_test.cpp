// Template copies: deep copies whose references inside the copied tree point at the copies.
#include "test_world.hpp"

namespace qx {
namespace {

// Copies small object trees with engine.instantiate and compares each copy with its template.
// Linker holds references of several kinds: to a child, to a transform outside the tree, to
// itself, and a list that mixes both. Its describe names the fields the schema knows; awoken is
// left out of it and is set only by awake(). The fixture adds Linker to the global registry before
// a test body builds its objects.
struct Linker : Behaviour {
    Ref<GameObject> inside;
    Ref<Transform> outside;
    Ref<Linker> self;
    std::vector<Ref<GameObject>> list;
    int value = 0;
    bool awoken = false;
    void awake() override { awoken = true; }
    static void describe(Schema<Linker>& s) {
        s.field("inside", &Linker::inside)
            .field("outside", &Linker::outside)
            .field("self", &Linker::self)
            .field("list", &Linker::list)
            .field("value", &Linker::value);
    }
};

class Templates : public testing::TestWorld {
protected:
    Templates() { Registry::global().add<Linker>(); }
};

TEST_F(Templates, CopyRemapsReferencesInsideTheTreeAndKeepsOthers) {
    GameObject& world_thing = object("WorldThing");
    GameObject& tmpl = object("Wagon");
    GameObject& wheel = object("Wheel", &tmpl.transform());
    wheel.transform().set_local_position({0, 0, 1});
    auto* l = tmpl.add_component<Linker>();
    l->inside = Ref<GameObject>(wheel);
    l->outside = Ref<Transform>(world_thing.transform());
    l->self = Ref<Linker>(l);
    // One entry lies in the copied tree and one outside it, so the list has to be remapped entry
    // by entry, not as a whole.
    l->list = {Ref<GameObject>(wheel), Ref<GameObject>(world_thing)};
    l->value = 7;

    // glm takes w first, so this is no rotation: the wheel at local (0, 0, 1) must land at world
    // (10, 0, 1).
    GameObject& copy = engine.instantiate(tmpl, {10, 0, 0}, glm::quat(1, 0, 0, 0));
    auto* cl = copy.get_component<Linker>();
    ASSERT_NE(cl, nullptr);
    EXPECT_EQ(copy.name, "Wagon(Clone)");
    EXPECT_EQ(cl->value, 7);
    EXPECT_TRUE(cl->awoken) << "an active copy wakes at once";
    GameObject* copied_wheel = &copy.transform().child(0)->game_object();
    EXPECT_EQ(cl->inside.get(), copied_wheel);
    EXPECT_EQ(cl->self.get(), cl);
    EXPECT_EQ(cl->outside.get(), &world_thing.transform());
    ASSERT_EQ(cl->list.size(), 2u);
    EXPECT_EQ(cl->list[0].get(), copied_wheel);
    EXPECT_EQ(cl->list[1].get(), &world_thing);
    EXPECT_NEAR(copied_wheel->transform().position().x, 10, 1e-5);
    EXPECT_NEAR(copied_wheel->transform().position().z, 1, 1e-5);
    // The original is untouched.
    EXPECT_EQ(l->inside.get(), &wheel);
}

TEST_F(Templates, CopyOfAnInactiveTemplateStaysAsleep) {
    GameObject& tmpl = object("Hidden");
    tmpl.add_component<Linker>();
    // Switched off before the copy is made, so the copy starts inactive and its awake() has to
    // wait for set_active(true) below.
    tmpl.set_active(false);
    GameObject& copy = engine.instantiate(tmpl);
    EXPECT_FALSE(copy.active_self());
    EXPECT_FALSE(copy.get_component<Linker>()->awoken);
    copy.set_active(true);
    EXPECT_TRUE(copy.get_component<Linker>()->awoken);
}

TEST_F(Templates, CopyUnderAParent) {
    GameObject& parent = object("Parent");
    parent.transform().set_position({0, 5, 0});
    GameObject& tmpl = object("T");
    GameObject& copy = engine.instantiate(tmpl, {1, 0, 0}, glm::quat(1, 0, 0, 0), &parent.transform());
    EXPECT_EQ(copy.transform().parent(), &parent.transform());
    EXPECT_NEAR(copy.transform().position().x, 1, 1e-5);
    // The parent sits at y = 5 and the copy is asked for at world y = 0, so its local y is 0 - 5 =
    // -5.
    EXPECT_NEAR(copy.transform().local_position().y, -5, 1e-5) << "placed in world space";
}

}  // namespace
}  // namespace qx
