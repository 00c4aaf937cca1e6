// The scene as the renderer sees it, built headless: which objects become draw items, with what
// mesh, shader, colour and pose; the camera, light and sky; blob shadows on the ground;
// particles; drawn track and roads; and the user interface in its drawing order.
#include "app/scene_renderer.hpp"

#include <algorithm>

#include <gmock/gmock.h>

#include "platform/camera.hpp"
#include "platform/gui/gui.hpp"
#include "platform/input/input.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/rect_transform.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

using ::testing::ElementsAre;
using ::testing::SizeIs;

// A GUI drawn by a behaviour, to see where it lands among the canvases' drawing.
struct GuiBadge : Behaviour {
    void on_gui(Gui& gui) override {
        GuiStyle style;
        style.normal.background_color = {1, 0.8f, 0, 1};
        gui.box({10, 10, 50, 20}, "", style);
    }
};

// Fixture for looking at a frame without a GPU. A test puts objects in the scene, runs frames(1)
// so the engine takes them in, calls build() and then reads frame. The upload callbacks are fakes
// that record vertex counts, so mesh sharing and detail can be checked by counting. Scene and
// frame run in opposite z directions, and the scene_ helpers convert back before positions are
// compared.
class SceneFrames : public testing::TestWorld {
protected:
    SceneFrames()
        : renderer(engine, engine.log(), {[this](const gfx::MeshData& m) {
                                // The id handed back is the index of the entry just pushed, so
                                // uploaded.at(item.mesh) gives the vertex count of the mesh an
                                // item draws. The first upload gets id 0, the second id 1.
                                uploaded.push_back(m.positions.size());
                                return static_cast<gfx::MeshId>(uploaded.size() - 1);
                            },
                            [](const gfx::Image&) { return gfx::TextureId(1); }}) {
        engine.system<Input>().inject_resize(1280, 720);
    }

    MeshRenderer& solid(const std::string& name, const std::string& mesh, glm::vec3 at, Transform* parent = nullptr) {
        GameObject& go = object(name, parent);
        go.transform().set_position(at);
        auto* r = go.add_component<MeshRenderer>();
        r->mesh.name = mesh;
        return *r;
    }
    Camera& camera(glm::vec3 at, glm::vec3 look_at) {
        GameObject& go = object("Main Camera");
        go.set_tag("MainCamera");
        go.transform().set_position(at);
        go.transform().look_at(look_at);
        return *go.add_component<Camera>();
    }
    GameObject& ground() {
        GameObject& go = object("Ground");
        // Taking the collider as a unit cube, a scale of 1 in y and a centre at -0.5 put the top
        // face at y = 0, and a scale of 40 puts the edges at 20 either side of the origin.
        go.transform().set_position({0, -0.5f, 0});
        go.transform().set_local_scale({40, 1, 40});
        go.add_component<BoxCollider>();
        return go;
    }
    // Refills the same frame on each call, so pointers from items_with and items_colored must be
    // fetched again afterwards, and a test that compares two builds has to copy the items first.
    const gfx::Frame& build() {
        renderer.build(frame);
        return frame;
    }
    std::vector<const gfx::DrawItem*> items_with(gfx::Shader shader) const {
        std::vector<const gfx::DrawItem*> out;
        for (const gfx::DrawItem& i : frame.items) {
            if (i.shader == shader) out.push_back(&i);
        }
        return out;
    }
    std::vector<const gfx::DrawItem*> items_colored(glm::vec4 color) const {
        std::vector<const gfx::DrawItem*> out;
        for (const gfx::DrawItem& i : frame.items) {
            if (glm::all(glm::epsilonEqual(i.color, color, 1e-4f))) out.push_back(&i);
        }
        return out;
    }
    // A draw item's position back in the scene's own (left-handed) coordinates.
    static glm::vec3 scene_position(const gfx::DrawItem& i) { return mirror_z(glm::vec3(i.model[3])); }
    // Columns 0 to 2 of the model matrix are the item's axes with its scale in them, so their
    // length is the scale: a box scaled 3 in z gives 3 for axis 2. Mirroring flips a sign and
    // leaves the length alone.
    static glm::vec3 scene_axis(const gfx::DrawItem& i, int axis) { return mirror_z(glm::vec3(i.model[axis])); }

    // Declared before renderer because the upload callback pushes into it: members are built in
    // this order and destroyed in reverse, so the vector exists for the renderer's whole life.
    std::vector<std::size_t> uploaded;  // vertex counts of the meshes handed to the GPU
    SceneRenderer renderer;
    gfx::Frame frame;
};

// Two of the four meshes are drawn at first: Child is left out because its parent is inactive, and
// Off because its own renderer is disabled.
TEST_F(SceneFrames, EnabledRenderersOnActiveObjectsBecomeItems) {
    camera({0, 2, -10}, {0, 0, 0});
    MeshRenderer& shown = solid("Shown", "box", {1, 0.5f, 2});
    auto red = std::make_shared<Material>();
    red->set_color({0.9f, 0.2f, 0.3f, 1});
    shown.set_shared_material(red);
    solid("Twin", "box", {3, 0.5f, 2});
    GameObject& hidden = object("Hidden");
    solid("Child", "sphere", {0, 0, 0}, &hidden.transform());
    hidden.set_active(false);
    solid("Off", "cone", {0, 0, 0}).set_enabled(false);
    frames(1);

    build();
    ASSERT_THAT(frame.items, SizeIs(2));
    EXPECT_EQ(frame.items[0].color, glm::vec4(0.9f, 0.2f, 0.3f, 1));
    EXPECT_EQ(frame.items[1].color, glm::vec4(1)) << "no material draws white";
    EXPECT_EQ(frame.items[0].shader, gfx::Shader::toon_basic);
    EXPECT_EQ(scene_position(frame.items[0]), glm::vec3(1, 0.5f, 2));
    EXPECT_EQ(frame.items[0].model[3].z, -2) << "the renderer's world is the scene's mirrored in z";
    EXPECT_EQ(frame.items[0].mesh, frame.items[1].mesh);
    EXPECT_THAT(uploaded, SizeIs(1)) << "a mesh goes to the GPU once, however many draw it";

    hidden.set_active(true);
    frames(1);
    build();
    EXPECT_THAT(frame.items, SizeIs(3));
    EXPECT_THAT(uploaded, SizeIs(2));
}

// Detail follows size against distance from the camera at z = -10. With unit spheres, Near is 1 m
// seen from 3 m, Middle from about 15 m and Far from 100 m, so their vertex counts must fall in
// that order. Items come out in the order of creation, which is what the indexes 0 to 3 rely on.
TEST_F(SceneFrames, RoundSolidsHaveAsManySidesAsTheirSizeOnScreenShows) {
    camera({0, 0, -10}, {0, 0, 0});
    solid("Near", "sphere", {0, 0, -7});  // about 200 pixels across: a close-up
    MeshRenderer& far = solid("Far", "sphere", {0, 0, 90});
    solid("Middle", "sphere", {2, 0, 5});
    MeshRenderer& crate = solid("Crate", "box", {0, 0, 90});
    frames(1);
    build();
    ASSERT_THAT(frame.items, SizeIs(4));
    auto vertices = [&](int i) { return uploaded.at(frame.items[static_cast<std::size_t>(i)].mesh); };
    EXPECT_EQ(vertices(0), gfx::make_sphere().positions.size()) << "full detail close up";
    EXPECT_LT(vertices(1), vertices(2)) << "far away it needs fewer sides than in the middle distance";
    EXPECT_LT(vertices(2), vertices(0));
    EXPECT_EQ(vertices(3), gfx::make_box().positions.size());

    // Scaled up, the far sphere is big on screen again; and the box is one mesh at any size.
    far.transform().set_local_scale(glm::vec3(40));
    // At 100 m a scale of 40 gives a ratio of 0.4, more than Near's 1/3, so the far sphere reaches
    // full detail. No engine frame is needed, as build() picks up the new scale itself.
    crate.transform().set_local_scale(glm::vec3(40));
    build();
    EXPECT_EQ(vertices(1), vertices(0));
    EXPECT_EQ(std::count(uploaded.begin(), uploaded.end(), gfx::make_box().positions.size()), 1);
}

TEST_F(SceneFrames, AnOrthographicViewChoosesByTheViewsHeight) {
    Camera& cam = camera({0, 0, -10}, {0, 0, 0});
    cam.orthographic = true;
    cam.orthographic_size = 100;  // 200 m on 720 pixels: a unit sphere is a few pixels
    solid("Ball", "torus", {0, 0, 50});
    frames(1);
    build();
    EXPECT_LT(uploaded.at(frame.items.at(0).mesh), gfx::make_torus().positions.size());
    // Half-height 1 shows 2 m on 720 pixels, which is 360 pixels to the metre against 3.6 before,
    // so the torus gets full detail. The camera has not moved; the view's height alone makes the
    // difference.
    cam.orthographic_size = 1;
    build();
    EXPECT_EQ(uploaded.at(frame.items.at(0).mesh), gfx::make_torus().positions.size());
}

TEST_F(SceneFrames, MaterialShadersAndQueuesCarryOver) {
    camera({0, 2, -10}, {0, 0, 0});
    struct Case {
        const char* shader;
        gfx::Shader drawn;
    };
    // Pairs a shader name with the value it must be drawn as. The check further down matches items
    // to cases by index, which works because items keep the order in which the objects were made.
    const Case cases[] = {
        {"Toon/Basic", gfx::Shader::toon_basic},
        {"Standard", gfx::Shader::standard},
        {"Transparent/Diffuse", gfx::Shader::transparent_diffuse},
        {"Unlit/Color", gfx::Shader::unlit},
        {"Unlit/BlobShadow", gfx::Shader::blob_shadow},
    };
    for (const Case& c : cases) {
        auto m = std::make_shared<Material>(*find_shader(c.shader));
        solid(c.shader, "box", {0, 0, 0}).set_shared_material(m);
    }
    auto late = std::make_shared<Material>(*find_shader("Transparent/Diffuse"));
    // A queue set on the material overrides the shader's own. The materials in the loop leave it
    // unset, so their items carry an empty queue.
    late->set_render_queue(3100);
    solid("Late", "box", {0, 0, 0}).set_shared_material(late);
    auto sky = std::make_shared<Material>(*find_shader("Skybox/Gradient"));
    solid("Sky", "sphere", {0, 0, 0}).set_shared_material(sky);
    frames(1);

    build();
    ASSERT_THAT(frame.items, SizeIs(std::size(cases) + 1)) << "a sky material draws nothing on a mesh";
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(frame.items[i].shader, cases[i].drawn) << cases[i].shader;
        EXPECT_FALSE(frame.items[i].queue) << "the shader's own queue";
    }
    EXPECT_EQ(frame.items.back().resolved_queue(), 3100);
    EXPECT_TRUE(logged("Sky: MeshRenderer: shader \"Skybox/Gradient\" draws the sky, not meshes; the object is not drawn"));
    // A second build meets the same sky material. The count covers the whole log, so it fails on a
    // repeated message and also on a different warning raised in this test.
    build();
    EXPECT_EQ(engine.log().count(LogLevel::warning), 1u) << "said once";
}

TEST_F(SceneFrames, MeshAssetsAreNamedAndLeftOut) {
    camera({0, 2, -10}, {0, 0, 0});
    solid("Teapot", "teapot", {0, 0, 0});
    frames(1);
    build();
    EXPECT_TRUE(frame.items.empty());
    EXPECT_TRUE(logged("Teapot: MeshRenderer: mesh asset \"teapot\" is not drawn; the renderer draws the built-in solids"));
}

TEST_F(SceneFrames, TerrainDrawsTheHeightsOfItsColliderOnceForEveryCopy) {
    camera({0, 20, -30}, {0, 0, 0});
    // Makes an object whose mesh takes its shape from the TerrainCollider beside it. The heights
    // need columns times rows entries, here 3 x 2 = 6, which is also the vertex count expected at
    // upload.
    auto hills = [&](const std::string& name) -> MeshRenderer& {
        MeshRenderer& r = solid(name, "terrain", {-4, 0, -4});
        auto* field = r.game_object().add_component<TerrainCollider>();
        field->columns = 3;
        field->rows = 2;
        field->cell_size = 4;
        field->heights = {0, 2, 0, 1, 3, 1};
        return r;
    };
    hills("Hills");
    solid("Flat", "terrain", {0, 0, 0});
    frames(1);
    build();
    ASSERT_THAT(frame.items, SizeIs(1));
    EXPECT_EQ(scene_position(frame.items[0]), glm::vec3(-4, 0, -4));
    EXPECT_THAT(uploaded, ElementsAre(6u)) << "one vertex a height";
    EXPECT_TRUE(logged("Flat: MeshRenderer: mesh \"terrain\" draws the object's TerrainCollider, and it has none"));
    // The same ground again, as a level played again has it: no second mesh.
    hills("HillsAgain");
    frames(1);
    build();
    EXPECT_THAT(frame.items, SizeIs(2));
    // The two objects have separate colliders with equal contents, so equal ids show that a
    // terrain mesh is shared by what it holds and not by which component holds it.
    EXPECT_EQ(frame.items[0].mesh, frame.items[1].mesh);
    EXPECT_THAT(uploaded, SizeIs(1));
}

TEST_F(SceneFrames, MainCameraLightAndSky) {
    Camera& cam = camera({0, 3, -10}, {0, 0, 0});
    cam.field_of_view = 40;
    cam.near_clip = 0.5f;
    cam.far_clip = 300;
    GameObject& sun = object("Sun");
    sun.transform().set_euler_angles({90, 0, 0});  // shining straight down
    Light* light = sun.add_component<Light>();
    light->color = {1, 0.5f, 0.25f, 1};
    light->intensity = 0.5f;
    // A second light in another colour: if the renderer added lights together or took the last
    // one, sun_color would not be the first light's plain product.
    object("Moon").add_component<Light>()->color = {0, 0, 1, 1};
    RenderSettings& settings = engine.system<RenderSettings>();
    settings.set_sky_top({0.1f, 0.2f, 0.3f, 1});
    settings.set_ambient({0.4f, 0.4f, 0.5f, 1});
    frames(1);

    build();
    EXPECT_EQ(frame.camera.fov_y_degrees, 40);
    EXPECT_EQ(frame.camera.near_plane, 0.5f);
    EXPECT_EQ(frame.camera.far_plane, 300);
    EXPECT_FALSE(frame.camera.orthographic);
    // What the camera sees in front of it and to its right, the renderer sees there too.
    const glm::vec3 ahead = mirror_z(glm::vec3(0, 0, 0)), right = mirror_z(cam.transform().position() + cam.transform().right() * 2.0f + cam.transform().forward() * 5.0f);
    // The camera looks at the origin, so that point must have negative view z. The other point is
    // 2 m to the right and 5 m forward, so its view x should be 2; a view that swapped left and
    // right would give -2.
    EXPECT_LT((frame.camera.view * glm::vec4(ahead, 1)).z, 0) << "in front of a right-handed camera";
    EXPECT_GT((frame.camera.view * glm::vec4(right, 1)).x, 1.9f);
    EXPECT_NEAR(glm::length(frame.camera.position() - mirror_z(glm::vec3(0, 3, -10))), 0, 1e-4f);

    EXPECT_NEAR(frame.sun_direction.y, 1, 1e-5f) << "towards the sun: up, for a light shining down";
    EXPECT_EQ(frame.sun_color, glm::vec3(0.5f, 0.25f, 0.125f)) << "the first light, times its intensity";
    EXPECT_EQ(frame.sky_top, glm::vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(frame.ambient, glm::vec3(0.4f, 0.4f, 0.5f));

    cam.orthographic = true;
    cam.orthographic_size = 7;
    build();
    EXPECT_TRUE(frame.camera.orthographic);
    EXPECT_EQ(frame.camera.ortho_half_height, 7);
}

TEST_F(SceneFrames, WithoutAMainCameraOnlyTheInterfaceIsDrawn) {
    solid("Box", "box", {0, 0, 0});
    object("Stray").add_component<Camera>();  // not tagged MainCamera
    GameObject& ui = object("Canvas");
    ui.add_component<Canvas>();
    GameObject& panel = object("Panel", &ui.transform());
    panel.add_component<RectTransform>();
    panel.add_component<Image>();
    frames(1);
    build();
    EXPECT_TRUE(frame.items.empty());
    EXPECT_THAT(frame.ui, SizeIs(1));
    EXPECT_TRUE(logged("no enabled camera tagged MainCamera: only the sky and the user interface are drawn"));
}

// Four boxes stand over or beside the ground and two get shadows. Plain does not ask for one, and
// Beyond at x = 100 has nothing below it to carry one.
TEST_F(SceneFrames, BlobShadowsLieOnTheGroundUnderTheirObject) {
    camera({0, 5, -12}, {0, 0, 0});
    ground();
    MeshRenderer& crate = solid("Crate", "box", {2, 3, 1});
    crate.transform().set_local_scale({1, 1, 3});
    crate.cast_shadow = true;
    // A cart with a collider of its own below its body: the shadow goes past that to the ground.
    MeshRenderer& cart = solid("Cart", "box", {-3, 1.5f, 0});
    GameObject& chassis = object("Chassis", &cart.transform());
    // The cart is at y = 1.5, so the chassis sits at 0.5 and a unit collider reaches up to y = 1.
    // A search downwards that stopped at the object's own children would put the shadow there,
    // above the 0.3 limit checked below.
    chassis.transform().set_local_position({0, -1, 0});
    chassis.add_component<BoxCollider>();
    cart.cast_shadow = true;
    MeshRenderer& plain = solid("Plain", "box", {0, 1, 5});
    (void)plain;
    MeshRenderer& beyond = solid("Beyond", "box", {100, 1, 0});  // past the ground's edge
    beyond.cast_shadow = true;
    frames(1);

    build();
    auto shadows = items_with(gfx::Shader::blob_shadow);
    ASSERT_THAT(shadows, SizeIs(2));
    EXPECT_EQ(renderer.stats().shadows, 2);
    const glm::vec3 under_crate = scene_position(*shadows[0]);
    EXPECT_NEAR(under_crate.x, 2, 1e-4f);
    EXPECT_NEAR(under_crate.z, 1, 1e-4f);
    EXPECT_GT(under_crate.y, 0);
    EXPECT_LT(under_crate.y, 0.3f) << "on the ground, lifted no higher than a track's rails";
    // Axis 0 is the width and axis 2 the length. The crate is 1 by 3, so a shadow k times its size
    // differs by 3k - k = 2k, which exceeds 2 when k is above 1.
    const float across = glm::length(scene_axis(*shadows[0], 0)), along = glm::length(scene_axis(*shadows[0], 2));
    EXPECT_GT(across, 1);
    EXPECT_GT(along, across + 2) << "a long object has a long shadow";
    EXPECT_NEAR(scene_position(*shadows[1]).x, -3, 1e-4f);
    EXPECT_LT(scene_position(*shadows[1]).y, 0.3f);
    EXPECT_LT(shadows[0]->color.w, shadows[1]->color.w) << "a shadow fades as its object rises";

    crate.transform().set_position({-6, 3, 4});
    build();
    // The build refilled frame.items, so the earlier pointers no longer serve and the list is
    // fetched again.
    shadows = items_with(gfx::Shader::blob_shadow);
    ASSERT_THAT(shadows, SizeIs(2));
    EXPECT_NEAR(scene_position(*shadows[0]).x, -6, 1e-4f) << "a moved object's shadow follows it";
    EXPECT_NEAR(scene_position(*shadows[0]).z, 4, 1e-4f);
}

TEST_F(SceneFrames, ParticlesBecomeBillboards) {
    camera({0, 2, -10}, {0, 0, 0});
    GameObject& chimney = object("Chimney");
    chimney.transform().set_position({1, 2, 3});
    auto* smoke = chimney.add_component<ParticleSystem>();
    // Automatic play and emission are off so that emit(5) is the sole source of particles and the
    // count is exact. Zero speed and zero radius keep them at the emitter through the frame that
    // follows.
    smoke->play_on_awake = false;
    smoke->emission_enabled = false;
    smoke->start_speed = 0;
    smoke->shape_radius = 0;
    smoke->start_size = 0.7f;
    smoke->start_color = {0.9f, 0.9f, 0.9f, 0.8f};
    smoke->emit(5);
    frames(1);

    build();
    ASSERT_THAT(frame.billboards, SizeIs(5));
    for (const gfx::Billboard& b : frame.billboards) {
        EXPECT_NEAR(glm::length(mirror_z(b.position) - glm::vec3(1, 2, 3)), 0, 1e-4f);
        EXPECT_FLOAT_EQ(b.size, 0.7f);
        EXPECT_EQ(b.color, glm::vec4(0.9f, 0.9f, 0.9f, 0.8f));
    }
    chimney.set_active(false);
    build();
    EXPECT_TRUE(frame.billboards.empty());
}

TEST_F(SceneFrames, TheQualityLevelSetsShadowsParticlesResolutionAndSamples) {
    camera({0, 5, -12}, {0, 0, 0});
    ground();
    solid("Crate", "box", {2, 1, 1}).cast_shadow = true;
    auto* smoke = object("Chimney").add_component<ParticleSystem>();
    smoke->play_on_awake = false;
    smoke->emission_enabled = false;
    smoke->emit(8);
    frames(1);
    // Expected results with 8 live particles and one shadow caster. Particles go up by quarters,
    // 2, 4, 6 and 8; shadows start at level 2; full resolution and antialiasing start at level 3.
    const struct {
        int level;
        std::size_t shadows, billboards;
        float scale;
        int samples;
    } cases[] = {{0, 0, 2, 0.5f, 0}, {1, 0, 4, 0.7f, 0}, {2, 1, 6, 0.85f, 0}, {3, 1, 8, 1, 2}, {5, 1, 8, 1, 8}};
    for (const auto& c : cases) {
        // The same eight particles serve all levels and no engine frame runs in between, so the
        // thinning happens as the frame is built. If particles were removed instead, the count
        // could not climb from 2 back to 8.
        engine.system<QualitySettings>().set_level(c.level);
        build();
        EXPECT_EQ(items_with(gfx::Shader::blob_shadow).size(), c.shadows) << "level " << c.level;
        EXPECT_EQ(frame.billboards.size(), c.billboards) << "level " << c.level;
        EXPECT_FLOAT_EQ(frame.resolution_scale, c.scale) << "level " << c.level;
        EXPECT_EQ(frame.antialiasing, c.samples) << "level " << c.level;
    }
}

TEST_F(SceneFrames, InterfaceInDrawingOrderWithTheImmediateGuiOnTop) {
    // Made before the canvas, yet expected last in frame.ui, so the order of creation cannot be
    // what puts the GUI on top.
    object("Badge").add_component<GuiBadge>();
    GameObject& ui = object("Canvas");
    auto* canvas = ui.add_component<Canvas>();
    // Matching the screen makes one canvas unit one pixel, so sizes compare directly with pixel
    // values. The panel's left edge is (1280 - 200) / 2 = 540 and its top (720 - 100) / 2 = 310.
    canvas->reference_resolution = {1280, 720};
    GameObject& panel = object("Panel", &ui.transform());
    auto* rt = panel.add_component<RectTransform>();
    rt->size_delta = {200, 100};
    panel.add_component<Image>()->color = {0.2f, 0.6f, 0.5f, 1};
    GameObject& label = object("Label", &panel.transform());
    auto* lrt = label.add_component<RectTransform>();
    // Anchors at opposite corners with no extra size stretch the label over its parent panel, so
    // its centre is the panel's: 540 + 100 = 640 and 310 + 50 = 360.
    lrt->anchor_min = {0, 0};
    lrt->anchor_max = {1, 1};
    lrt->size_delta = {0, 0};
    auto* text = label.add_component<Text>();
    text->text = "Go! Поехали! 出发";
    text->font_size = 30;
    text->alignment = TextAlignment::middle_center;
    engine.system<Gui>();
    frames(1);

    build();
    ASSERT_THAT(frame.ui, SizeIs(3));
    const auto* quad = std::get_if<gfx::UiQuad>(&frame.ui[0]);
    const auto* words = std::get_if<gfx::UiText>(&frame.ui[1]);
    const auto* badge = std::get_if<gfx::UiQuad>(&frame.ui[2]);
    // get_if gives null when an entry holds the other kind, so this has to stop the test before
    // the pointers are used.
    ASSERT_TRUE(quad && words && badge) << "the canvas's picture, its text, then the GUI";
    EXPECT_EQ(quad->rect_px, glm::vec4(540, 310, 200, 100)) << "centred on a 1280x720 screen";
    EXPECT_EQ(quad->color, glm::vec4(0.2f, 0.6f, 0.5f, 1));
    EXPECT_EQ(words->utf8, "Go! Поехали! 出发");
    EXPECT_EQ(words->anchor, gfx::TextAnchor::middle_center);
    EXPECT_EQ(words->pos_px, glm::vec2(640, 360)) << "the middle of its box";
    EXPECT_FLOAT_EQ(words->size_px, 30);
    EXPECT_EQ(badge->rect_px, glm::vec4(10, 10, 50, 20));
}

class Tracks : public SceneFrames {
protected:
    Tracks() { camera({0, 5, -10}, {0, 0, 0}); }
    // The rail starts at its object's position and runs along +z. Height lifts the centreline
    // above the object, while the sleepers stay near the object's own level.
    Rail& rail(const std::string& name, float length, const std::string& visual, float height = 0) {
        GameObject& go = object(name);
        auto* r = go.add_component<Rail>();
        r->length = length;
        r->visual = visual;
        r->height = height;
        return *r;
    }
};

TEST_F(Tracks, TrackIsSleepersAcrossAndTwoRailsAlong) {
    // Six metres at 0.6 m spacing give 10 sleepers, and two rails make 12 track items. With the
    // object at y = 1 and a height of 0.5 the centreline is at 1.5, and the sleepers must lie
    // between 1 and 1.2.
    Rail& r = rail("Track", 6, "track", 0.5f);
    r.transform().set_position({10, 1, 0});
    frames(1);

    build();
    const auto sleepers = items_colored(gfx::palette::sleepers);
    const auto rails = items_colored(gfx::palette::rails);
    ASSERT_THAT(sleepers, SizeIs(10)) << "one every 0.6 m";
    ASSERT_THAT(rails, SizeIs(2)) << "one straight segment";
    EXPECT_EQ(renderer.stats().track_items, 12);
    for (const auto* s : sleepers) {
        const glm::vec3 p = scene_position(*s);
        EXPECT_NEAR(p.x, 10, 1e-4f);
        EXPECT_GT(p.z, 0);
        EXPECT_LT(p.z, 6);
        EXPECT_GT(glm::length(scene_axis(*s, 0)), 2) << "across the track";
        EXPECT_LT(p.y, 1.2f) << "on the bed, below the centreline";
        EXPECT_GT(p.y, 1);
    }
    EXPECT_NEAR(scene_position(*sleepers[1]).z - scene_position(*sleepers[0]).z, 0.6f, 1e-4f);
    EXPECT_NEAR(std::fabs(scene_position(*rails[0]).x - scene_position(*rails[1]).x), 1.435f, 1e-4f);
    EXPECT_GT(glm::length(scene_axis(*rails[0], 2)), 6) << "the rail runs the segment's length";
}

TEST_F(Tracks, RoadIsAGreyStripWithWhiteDashes) {
    rail("Road", 10, "road");
    rail("Hidden", 10, "none");
    frames(1);
    build();
    // White has to pick out the dashes alone: 10 m at 2 m spacing give 5, and the strip is the
    // sixth item. It comes first, so items[0] below is the strip.
    const auto dashes = items_colored(gfx::rgb_hex(0xFFFFFF));
    ASSERT_THAT(dashes, SizeIs(5)) << "one every 2 m";
    ASSERT_THAT(frame.items, SizeIs(6)) << "the strip and its dashes; a rail drawn as none adds nothing";
    EXPECT_GT(scene_position(*dashes[0]).y, scene_position(frame.items[0]).y) << "dashes on top of the strip";
}

TEST_F(Tracks, ArcsFollowTheCurveAndBadVisualsAreNamed) {
    Rail& arc = rail("Bend", 0, "track");
    // With a radius set, length can stay 0: the curve is 10 x pi / 2 = 15.7 m long, and 15.7 / 0.6
    // = 26.2 rounds to 26 sleepers. It starts at the origin and bends towards +x, which puts its
    // centre 10 m along x.
    arc.radius = 10;
    arc.angle = 90;
    rail("Odd", 5, "trak");
    frames(1);
    build();
    const auto sleepers = items_colored(gfx::palette::sleepers);
    ASSERT_THAT(sleepers, SizeIs(static_cast<std::size_t>(std::lround(10 * 3.14159265f / 2 / 0.6f))));
    for (const auto* s : sleepers) {
        const glm::vec3 p = scene_position(*s);
        EXPECT_NEAR(glm::length(glm::vec2(p.x - 10, p.z)), 10, 0.05f) << "on the circle round (10, 0)";
        // Each sleeper lies across the curve: its long axis points at the centre.
        const glm::vec3 across = glm::normalize(scene_axis(*s, 0));
        // The centre is taken at the sleeper's own height to keep the direction level. The sign is
        // dropped because the axis may point inwards or outwards.
        EXPECT_NEAR(std::fabs(glm::dot(across, glm::normalize(glm::vec3(10, p.y, 0) - p))), 1, 0.01f);
    }
    EXPECT_TRUE(logged("Odd: Rail.visual: \"trak\" is not a way of drawing a rail (track, road or none); it is not drawn"));
}

TEST_F(Tracks, BuiltOnceAndRebuiltWhenTheRailMoves) {
    Rail& r = rail("Bridge", 3, "track");
    frames(1);
    build();
    // A copy, because the next build overwrites frame.items.
    const std::vector<gfx::DrawItem> before = frame.items;
    build();
    ASSERT_EQ(frame.items.size(), before.size());
    EXPECT_EQ(frame.items[0].model, before[0].model);

    r.transform().set_position({0, 2, 0});  // the bridge lifts
    // The move alone, with no engine frame, must reach the drawn parts; parts kept from the
    // earlier build would leave the difference at 0 instead of 2.
    build();
    ASSERT_EQ(frame.items.size(), before.size());
    EXPECT_NEAR(frame.items[0].model[3].y - before[0].model[3].y, 2, 1e-4f);

    r.game_object().set_active(false);
    build();
    EXPECT_TRUE(frame.items.empty()) << "an inactive rail draws nothing";
}

}  // namespace
}  // namespace qx
