// The small behaviours that give the scenery life.
#include "effects/adjust_background_dimensions.hpp"
#include "effects/ambient_lighting.hpp"
#include "effects/flashing_color.hpp"
#include "effects/foot_steps.hpp"
#include "effects/random_anim_behaviour.hpp"
#include "effects/random_color.hpp"
#include "effects/random_skybox.hpp"
#include "effects/rotate_object.hpp"
#include "effects/scroll_texture.hpp"
#include "effects/tree_color.hpp"

#include "foundation/literals.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/audio/audio_clip.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/rect_transform.hpp"
#include "trains/train_rig.hpp"

namespace qx {
namespace {

// Runs each scenery behaviour in a small engine world and checks what it leaves behind on
// materials, render settings, layout, animator parameters or audio voices. The fixture builds an
// object carrying a renderer and the behaviour under test, and reads the colour back from that
// object's material. Tests either let frames run at 50 a second or call a behaviour's methods by
// hand, then compare with values worked out from game time or frame count. Where the behaviour
// draws at random, they check a range or a set of allowed results instead.
class AmbientEffects : public testing::TestWorld {
protected:
    // The renderer goes on before T, so it is already there when the behaviour first looks for it.
    template <class T>
    T& painted(std::string name) {
        GameObject& go = testing::build(engine, std::move(name), {}, [](GameObject& g) {
            g.add_component<MeshRenderer>();
            g.add_component<T>();
        });
        return *go.get_component<T>();
    }
    static Color colour_of(Component& c) { return c.get_component<MeshRenderer>()->material().get_color(props::Color); }
};

TEST_F(AmbientEffects, FlashingGoesToTheEndColourAndBackOnGameTime) {
    auto& flash = painted<FlashingColor>("Lamp");
    flash.duration = 2;
    auto shows = [&](Color expected, const char* when) {
        const Color c = colour_of(flash);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(c[i], expected[i], 1e-4f) << when << ", channel " << i;
    };
    // Called by hand so that the colour at game time 0 can be read before a frame moves the clock.
    flash.start();
    flash.update();  // game time 0, before the first frame
    shows({1, 0, 0, 1}, "at 0 s");
    // At 50 frames a second frame n shows game time n / 50.
    frames(50);
    // The fade takes 2 s each way, so at 1 s red has fallen to 0.5 and green has risen to 0.5;
    // blue stays 0 throughout.
    shows({0.5f, 0.5f, 0, 1}, "at 1 s");
    frames(50);
    shows({0, 1, 0, 1}, "at 2 s");
    // This makes 200 frames in all, 200 / 50 = 4 s, which is one whole trip out and back.
    frames(100);
    shows({1, 0, 0, 1}, "at 4 s");
    engine.time().set_scale(0);  // paused: the flashing stands still, the turning does not
    auto& turner = *object("Mill").add_component<RotateObject>();
    const Color held = colour_of(flash);
    // Ten frames at 2 degrees make the 20 expected below even with the time scale at 0, because
    // the turning counts frames.
    frames(10);
    EXPECT_EQ(colour_of(flash), held);
    EXPECT_NEAR(turner.transform().euler_angles().y, 20, 1e-3f) << "2 degrees a frame";
}

TEST_F(AmbientEffects, TexturesScrollWithGameTime) {
    auto& river = painted<ScrollTexture>("River");
    auto& cloud = painted<FFCloudFlow>("Cloud");
    object("Bare").add_component<FFCloudFlow>();  // without a renderer it does nothing
    frames(50);  // game time 1 s
    // After exactly 1 s the offset equals the speed per second: 0.5 along y for the river and 0.1
    // along x for the cloud.
    EXPECT_NEAR(river.rend->material().texture_offset(props::MainTex).y, 0.5f, 1e-4f);
    EXPECT_EQ(river.rend->material().texture_offset(props::MainTex).x, 0);
    EXPECT_NEAR(cloud.get_component<MeshRenderer>()->material().texture_offset(props::MainTex).x, 0.1f, 1e-4f);
    EXPECT_EQ(errors(), 0u);
}

TEST_F(AmbientEffects, WagonsTakeTheTankersColourAndEverythingElseARandomBrightOne) {
    GameObject& tally = testing::build(engine, "Tally", {}, [](GameObject& g) {
        g.set_tag(tags::EnemyMoniter);
        g.add_component<EnemyMoniter>()->nextWagonColor = {0.1f, 0.2f, 0.3f, 1};
    });
    (void)tally;
    // The colours are drawn at random, so one draw could land in range by luck; twenty rounds make
    // that unlikely.
    for (int i = 0; i < 20; ++i) {
        auto& wagon = painted<RandomColor>("Wagon");
        wagon.isWagon = true;
        auto& other = painted<RandomColor>("Sign");
        auto& tree = painted<TreeColor>("Crown");
        frames(1);
        EXPECT_EQ(colour_of(wagon), Color(0.1f, 0.2f, 0.3f, 1));
        EXPECT_EQ(wagon.enemyMoniter.get(), tally.get_component<EnemyMoniter>());
        const glm::vec3 hsv = rgb_to_hsv(colour_of(other));
        // Saturation and brightness have a floor of 0.75 while hue is free; the small allowance
        // covers rounding in the conversion from RGB.
        EXPECT_GE(hsv.y, 0.75f - 1e-4f);
        EXPECT_GE(hsv.z, 0.75f - 1e-4f);
        // The wagon colour's brightness is its largest channel, 0.3, so no colour at 0.75 or above
        // can equal it.
        EXPECT_NE(colour_of(other), Color(0.1f, 0.2f, 0.3f, 1));
        const glm::vec3 tree_hsv = rgb_to_hsv(colour_of(tree));
        // Crowns are held to a band of hues at full saturation, and their brightness is not
        // checked.
        EXPECT_GE(tree_hsv.x, 0.1f - 1e-3f);
        EXPECT_LE(tree_hsv.x, 0.35f + 1e-3f);
        EXPECT_NEAR(tree_hsv.y, 1, 1e-4f);
        // Each object needs a material of its own, or painting the sign would repaint the wagon
        // too.
        EXPECT_FALSE(other.get_component<MeshRenderer>()->shared_material() == wagon.get_component<MeshRenderer>()->shared_material());
    }
}

TEST_F(AmbientEffects, SkyAndAmbientLight) {
    auto* sky = object("Sky").add_component<RandomSkybox>();
    auto a = std::make_shared<Material>(*find_shader("Skybox/Gradient"), "dawn");
    auto b = std::make_shared<Material>(*find_shader("Skybox/Gradient"), "dusk");
    sky->skyboxes = {a, b};
    object("Light").add_component<AmbientLighting>();
    // An empty list must be reported by object name and must not disturb the sky that the other
    // object chose.
    object("NoSky").add_component<RandomSkybox>();
    frames(1);
    const MaterialRef& chosen = engine.system<RenderSettings>().skybox();
    EXPECT_TRUE(chosen == a || chosen == b);
    EXPECT_EQ(engine.system<RenderSettings>().ambient(), Color(0.2f, 0.2f, 0.2f, 1));
    EXPECT_TRUE(logged("NoSky: RandomSkybox.start: missing skyboxes[0]: the list has 0 entries"));
}

TEST_F(AmbientEffects, BackgroundKeepsFourToThree) {
    GameObject& canvas = object("Canvas");
    canvas.add_component<Canvas>();
    GameObject& bg = object("Background", &canvas.transform());
    auto* rect = bg.add_component<RectTransform>();
    bg.add_component<AdjustBackgroundDimensions>();
    struct Case {
        int w, h;
        glm::vec2 size;
    };
    // Landscape keeps the width and derives the height, 1920 * 3 / 4 = 1440; portrait keeps the
    // height and derives the width, 1920 * 1.333 = 2559.36. The square has to come straight after
    // the portrait case, because it expects that size to be left unchanged.
    const Case cases[] = {{1920, 1080, {1920, 1440}}, {1080, 1920, {1920 * 1.333f, 1920}}, {1000, 1000, {1920 * 1.333f, 1920}}};
    for (const Case& c : cases) {
        engine.system<Input>().inject_resize(c.w, c.h);
        frames(1);
        EXPECT_NEAR(rect->size_delta.x, c.size.x, 0.01f) << c.w << "x" << c.h;
        EXPECT_NEAR(rect->size_delta.y, c.size.y, 0.01f) << c.w << "x" << c.h << (c.w == c.h ? ": a square keeps the size it had" : "");
    }
}

TEST_F(AmbientEffects, IdleAnimationIsPickedWhenItsStateIsEntered) {
    AnimatorController c;
    std::string error;
    // The parameter starts at 9, an id in none of the lists below, so a 9 at the end means nothing
    // was written. With no transitions the animator stays in Idle.
    ASSERT_TRUE(parse_animator_controller("idle", Json::parse(R"({"parameters": {"idleAnimID": 9}, "entry": "Idle",
        "states": [{"name": "Idle"}, {"name": "Walk"}], "transitions": []})"), engine.system<AnimationLibrary>(), c, error)) << error;
    const AnimatorController& controller = engine.system<AnimationLibrary>().add_controller(std::move(c));
    struct Case {
        std::vector<int> ids;
        std::string state;
        int expected;
    };
    // Lists of one id make the random pick predictable. An empty list writes 0, and the entry
    // meant for Walk leaves the 9 alone because Walk is never entered.
    const Case cases[] = {{{3}, "", 3}, {{}, "Idle", 0}, {{5}, "Walk", 9}};
    for (const Case& k : cases) {
        GameObject& go = testing::build(engine, "Robot", {}, [&](GameObject& g) {
            g.add_component<Animator>()->controller = &controller;
            auto* r = g.add_component<RandomAnimBehaviour>();
            r->m_stateIDArray = k.ids;
            r->state = k.state;
        });
        frames(2);
        EXPECT_EQ(go.get_component<Animator>()->get_integer("idleAnimID"), k.expected) << k.state;
    }
}

TEST_F(AmbientEffects, FootstepsPlayOneOfTheirClips) {
    GameObject& walker = testing::build(engine, "Walker", {}, [&](GameObject& g) {
        auto* f = g.add_component<FootSteps>();
        f->audioSource = g.add_component<AudioSource>();
        f->clips = {engine.system<AudioLibrary>().find("footstep_0"), engine.system<AudioLibrary>().find("footstep_1")};
    });
    auto* steps = walker.get_component<FootSteps>();
    for (int i = 0; i < 3; ++i) steps->Step();
    // No frame runs between the steps, so all three voices are still listed; a step does not cut
    // off the one before it.
    ASSERT_EQ(steps->audioSource->voices().size(), 3u);
    for (const Voice& v : steps->audioSource->voices()) EXPECT_TRUE(v.clip->name == "footstep_0" || v.clip->name == "footstep_1");
}

}  // namespace
}  // namespace qx
