// The force field: charges and the button, the grow, hold and shrink timings with each upgrade
// level, bubbles over the train's bodies; and the two health boosts.
#include "combat/force_field.hpp"

#include "combat_world.hpp"
#include "platform/math.hpp"
#include "platform/prefs.hpp"
#include "platform/ui/selectable.hpp"

namespace qx {
namespace {

// Runs the force field, the health boost token and the refuel sign in a small combat world, with
// time advanced by frames() and seconds() at 50 frames a second. The constructor wires one
// ForceField to the train, the tally, a sound, a button and a material. Tests add charges through
// ActivateButton, press through StartActivateForceField, and read the outcome back from those
// shared objects. A leading frames(1) lets the components start before anything is checked.
class ForceFieldTest : public testing::CombatWorld {
protected:
    ForceFieldTest() : CombatWorld({6, 6}) {
        GameObject& m = object("ForceFieldBasicMultiple01_Mobile");
        m.set_tag(tags::ForceFieldManager);
        field = m.add_component<ForceField>();
        field->driver = Ref<Driver>(train.train);
        field->enemyMoniter = Ref<EnemyMoniter>(tally);
        field->FFaudio = Ref<AudioSource>(m.add_component<AudioSource>());
        // The sound, the button and the icon begin switched off, so a test that finds one of them
        // on knows the force field did it.
        field->FFaudio->set_enabled(false);
        GameObject& button = hidden("FFButton");
        field->FFbutton = Ref<GameObject>(button);
        field->FFbuttonImage = Ref<Button>(button.add_component<Button>());
        field->torusMate = std::make_shared<Material>();
        field->scrollSpeed = 1;
        tally->ForceFieldNumber = Ref<Text>(object("FFNumber").add_component<Text>());
        tally->ForceFieldIcon = Ref<GameObject>(hidden("FFIcon"));
        for (int i = 0; i < 3; ++i) field->ForceFields.emplace_back(hidden("Bubble" + std::to_string(i)));
    }
    // Looks at x alone, so the size checks say nothing about y and z.
    float scale(std::size_t bubble) const { return field->ForceFields[bubble]->transform().local_scale().x; }
    bool button_shown() const { return field->FFbutton->active_self(); }

    ForceField* field = nullptr;
};

TEST_F(ForceFieldTest, HoldsTwelveSecondsMorePerUpgradeLevel) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE("upgrade " + std::to_string(level));
        engine.prefs().set_int("Quorlex_ForceField", level);
        // Called by hand because this is where the upgrade level takes effect: longevity is
        // compared before a frame has run, and must be 12, 24 and 36 for levels 0, 1 and 2.
        field->start();
        const int hold = 12 + 12 * level;
        EXPECT_EQ(field->longevity, hold);
        field->StartActivateForceField();
        EXPECT_TRUE(field->isActive);
        EXPECT_TRUE(field->FFaudio->enabled());
        for (std::size_t b = 0; b < 3; ++b) EXPECT_TRUE(field->ForceFields[b]->active_self());
        // 0.1 s, then growth starts with the next frame's time: 2 s of it is 100 frames at 50 a second.
        frames(4 + 99);
        EXPECT_LT(scale(0), 12);
        frames(1);
        EXPECT_FLOAT_EQ(scale(0), 12);
        EXPECT_FLOAT_EQ(scale(1), 9);
        EXPECT_FLOAT_EQ(scale(2), 9);
        // The bubbles are at full size here. The wait covers the hold and half of the 5 s shrink,
        // so 12 falls to about 6 and 9 to about 4.5. At 12 / 5 = 2.4 a second, the tolerance of
        // 0.3 allows about six frames.
        seconds(static_cast<float>(hold) + 2.5f);
        EXPECT_NEAR(scale(0), 6, 0.3f) << "halfway through shrinking";
        EXPECT_NEAR(scale(1), 4.5f, 0.3f);
        EXPECT_TRUE(field->isActive);
        seconds(2.5f);
        EXPECT_FALSE(field->isActive) << "one use lasts 0.1 + 2 + hold + 5 s";
        EXPECT_FALSE(field->FFaudio->enabled());
        for (std::size_t b = 0; b < 3; ++b) EXPECT_FALSE(field->ForceFields[b]->active_self());
        EXPECT_EQ(field->torusMate->texture_offset("_MainTex"), glm::vec2(0.5f, 0));
    }
}

TEST_F(ForceFieldTest, ChargesShowOnTheButtonAndTheLastUseHidesIt) {
    frames(1);
    field->ActivateButton();
    field->ActivateButton();
    EXPECT_EQ(field->availables, 2);
    EXPECT_EQ(tally->ForceFieldNumber->text, "2");
    EXPECT_TRUE(button_shown());
    EXPECT_TRUE(tally->ForceFieldIcon->active_self());

    field->StartActivateForceField();
    EXPECT_EQ(tally->ForceFieldNumber->text, "1");
    EXPECT_FALSE(field->FFbuttonImage->interactable) << "no second press while the field is on";
    // Without an upgrade one use takes 0.1 + 2 + 12 + 5 = 19.1 s, so 20 s is enough for it to end
    // and free the button.
    seconds(20);
    EXPECT_FALSE(field->isActive);
    EXPECT_TRUE(field->FFbuttonImage->interactable);
    EXPECT_TRUE(button_shown()) << "a charge is left";

    field->StartActivateForceField();
    seconds(20);
    EXPECT_EQ(field->availables, 0);
    EXPECT_FALSE(button_shown());
    EXPECT_FALSE(tally->ForceFieldIcon->active_self());

    field->StartActivateForceField();
    EXPECT_TRUE(field->isActive) << "a press without a charge still runs the field";
    // The count stays at zero instead of going down to -1.
    EXPECT_EQ(field->availables, 0);
    seconds(20);
    EXPECT_FALSE(field->isActive);
}

TEST_F(ForceFieldTest, BubblesRideTwoMetresAboveTheirBodiesWhileOn) {
    field->ForceFields.emplace_back(hidden("Bubble3"));  // no fourth body behind it
    // The list keeps an entry for the destroyed bubble, so the field meets an empty reference at
    // index 1 and still has to serve index 2.
    engine.destroy(*field->ForceFields[1]);
    frames(1);
    // Moves the train off the origin, so a bubble that stayed where it was created fails the
    // comparison below.
    train.loco->transform().set_position({5, 0, 0});
    field->StartActivateForceField();
    frames(2);
    EXPECT_EQ(field->ForceFields[0]->transform().position(), train.train->TrailersPositive[0]->position() + glm::vec3(0, 2, 0));
    EXPECT_EQ(field->ForceFields[2]->transform().position(), train.train->TrailersPositive[2]->position() + glm::vec3(0, 2, 0));
    EXPECT_EQ(field->ForceFields[3]->transform().position(), glm::vec3(0)) << "a bubble past the train's end stays";
    EXPECT_EQ(errors(), 0u) << "the gone bubble is skipped";
}

TEST_F(ForceFieldTest, TheRingScrollsDownAfterStart) {
    frames(1);
    EXPECT_TRUE(logged("Recharging"));
    seconds(0.3f);
    EXPECT_NE(field->torusMate->texture_offset("_MainTex").x, 0);
    seconds(1);
    // The resting offset is not pinned to a number; two equal readings a second apart show that
    // the scroll has stopped.
    const glm::vec2 settled = field->torusMate->texture_offset("_MainTex");
    seconds(1);
    EXPECT_EQ(field->torusMate->texture_offset("_MainTex"), settled) << "the scroll ends once it has run down";
}

TEST_F(ForceFieldTest, ABoostTokenGivesTwoPointsPerBodyAndFloatsAway) {
    Health& h = locomotive_health(50);
    GameObject& token = object("Token");
    auto* boost = token.add_component<HealthBoost>();
    boost->health = Ref<Health>(h);
    boost->audioSource = Ref<AudioSource>(token.add_component<AudioSource>());
    boost->audioSource->clip = engine.system<AudioLibrary>().find("health_boost");
    frames(1);
    GameObject& stranger = object("Stranger");
    boost->on_trigger_enter(*stranger.add_component<BoxCollider>());
    // A collider without the WeaponsTargetGood tag must not start the flight.
    EXPECT_FALSE(boost->lift);
    for (int body = 0; body < 4; ++body) {
        GameObject& t = object("Target");
        t.set_tag(tags::WeaponsTargetGood);
        boost->on_trigger_enter(*t.add_component<BoxCollider>());
    }
    // Four bodies at 2 points each take 50 to 58. Health::BoostHealth stops at the initial value;
    // the token does not.
    EXPECT_EQ(h.HealthValue, 58) << "above its initial value";
    EXPECT_TRUE(boost->lift);
    EXPECT_TRUE(boost->audioSource->is_playing());
    // The flight takes 200 frames: the token is still shown after 199 and switched off by the
    // next, 50 up, which averages 0.25 a frame.
    frames(199);
    EXPECT_TRUE(token.active_self());
    frames(1);
    EXPECT_FALSE(token.active_self());
    EXPECT_NEAR(token.transform().position().y, 50, 1e-3f);
    // Both angles pass through delta_angle so that whole turns drop out: 5000 degrees is 13 turns
    // and 320 degrees.
    EXPECT_NEAR(delta_angle(0, token.transform().euler_angles().y), delta_angle(0, 5000), 1e-2f);
}

TEST_F(ForceFieldTest, ARefuelSignRisesFacingTheCameraAndRemovesItsParent) {
    GameObject& complete = object("TrainComplete");
    GameObject& cam = nest({"CENTER", "CameraCarrier", "MainCameraOrth"}, &complete.transform());
    // Turned about two axes, so a sign that ignores the camera fails the dot products below.
    cam.transform().set_rotation(from_euler({30, 45, 0}));
    GameObject& holder = object("Refuel");
    GameObject& sign = object("Sign", &holder.transform());
    sign.add_component<HealthBoost1>();
    frames(1);
    EXPECT_NEAR(sign.transform().position().y, 1, 1e-4f);
    EXPECT_NEAR(glm::dot(sign.transform().forward(), -cam.transform().forward()), 1, 1e-4f);
    // Forward and up are both reversed, which amounts to a half turn about the camera's right
    // axis.
    EXPECT_NEAR(glm::dot(sign.transform().up(), -cam.transform().up()), 1, 1e-4f);
    Ref<GameObject> parent(holder);
    // With the frame already run this makes 200. The Ref turns false once its object is destroyed,
    // which the plain reference could not show.
    frames(199);
    EXPECT_FALSE(parent);
}

}  // namespace
}  // namespace qx
