// Component types register under their class name and take their base's fields.
#include "test_world.hpp"

namespace qx {
namespace {

struct Lamp : Behaviour {
    float brightness = 1;
    static void describe(Schema<Lamp>& s) { s.field("brightness", &Lamp::brightness); }
};
// describe() lists only the field this struct adds. brightness comes from the base named in
// add<BlinkingLamp, Lamp>, which is how the test below arrives at two fields.
struct BlinkingLamp : Lamp {
    float period = 0.5f;
    static void describe(Schema<BlinkingLamp>& s) { s.field("period", &BlinkingLamp::period); }
};
// Left unregistered on purpose, so that OrphanLamp has a base the registry can't find.
struct Unlisted : Behaviour {};
struct OrphanLamp : Unlisted {};

TEST(Registry, NamesATypeByItsClassAndInheritsFromItsBase) {
    Registry& r = Registry::global();
    r.add<Lamp>();
    const TypeInfo& blinking = r.add<BlinkingLamp, Lamp>();
    EXPECT_EQ(blinking.name, "BlinkingLamp");
    EXPECT_EQ(r.find("Lamp"), r.find(typeid(Lamp)));
    ASSERT_EQ(blinking.base, r.find("Lamp"));
    // Fatal, because fields[0] is read next.
    ASSERT_EQ(blinking.fields.size(), 2u);
    EXPECT_EQ(blinking.fields[0].name, "brightness") << "base fields first";
    EXPECT_EQ(&r.add<Lamp>(), r.find("Lamp")) << "registering again keeps the first description";
}

TEST(Registry, ABaseRegisteredLaterIsAnError) {
    try {
        Registry::global().add<OrphanLamp, Unlisted>();
        FAIL();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "register Unlisted before OrphanLamp");
    }
    // The failed add must leave no entry behind, or a later find would return a type without its
    // base.
    EXPECT_EQ(Registry::global().find("OrphanLamp"), nullptr);
}

}  // namespace
}  // namespace qx
