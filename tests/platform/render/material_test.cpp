// Materials, renderers and the render settings a scene brings.
#include <filesystem>

#include "platform/media_testing.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/scene_manager.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Shortcuts over the engine that TestWorld provides: library() fetches that engine's material
// library, and renderer() makes a named object whose MeshRenderer already refers to the given
// material.
class Materials : public testing::TestWorld {
protected:
    MaterialLibrary& library() { return engine.system<MaterialLibrary>(); }
    // A null material is accepted; the test of a renderer without a material depends on it.
    MeshRenderer& renderer(const char* name, MaterialRef m) {
        auto* r = object(name).add_component<MeshRenderer>();
        r->set_shared_material(std::move(m));
        return *r;
    }
};

TEST_F(Materials, APerObjectCopyLeavesTheSharedOneAlone) {
    MaterialRef shared = library().find("player_loco");
    // Fatal, because shared is dereferenced further down.
    ASSERT_NE(shared, nullptr);
    MeshRenderer& a = renderer("A", shared);
    MeshRenderer& b = renderer("B", shared);
    // The first material() call splits A from the library's material. From then on A's
    // shared_material() no longer returns the library's one, while B, which never asks, keeps it.
    Material& own = a.material();
    own.set_color({0, 1, 0, 1});
    own.set_texture_offset("_MainTex", {0.25f, 0});
    // The copy was just turned green, so the shared red channel must still be 0xE6 / 255, about
    // 0.902.
    EXPECT_EQ(shared->color(), glm::vec4(0xE6, 0x39, 0x46, 0xFF) / 255.0f) << "as loaded";
    EXPECT_EQ(shared->texture_offset(), glm::vec2(0));
    EXPECT_EQ(b.shared_material(), shared);
    EXPECT_EQ(&a.material(), &own) << "the copy is made once";
    EXPECT_NE(a.shared_material(), shared);
    EXPECT_EQ(library().find("player_loco"), shared) << "later finds give the same shared material";
}

TEST_F(Materials, ACopiedObjectSharesUntilItAsksForItsOwn) {
    MaterialRef shared = library().find("toon_white");
    MeshRenderer& a = renderer("Template", shared);
    a.material().set_color({1, 0, 0, 1});  // the template's own
    // The template already has its own red material when it is copied. The new renderer refers to
    // that same material as a shared one, so has_own_material() stays false until material() is
    // called on it.
    GameObject& copy = engine.instantiate(a.game_object());
    auto* r = copy.get_component<MeshRenderer>();
    EXPECT_EQ(r->shared_material(), a.shared_material());
    EXPECT_FALSE(r->has_own_material());
    // This call must split the copy from the template first; without the split, painting it blue
    // would turn the template blue as well.
    r->material().set_color({0, 0, 1, 1});
    EXPECT_EQ(a.material().color(), glm::vec4(1, 0, 0, 1));
}

TEST_F(Materials, ARendererWithoutAMaterialGetsAWhiteOneOfItsOwn) {
    MeshRenderer& r = renderer("Plain", nullptr);
    // Checked before the first material() call, since that call is what gives the renderer a
    // material.
    EXPECT_EQ(r.shared_material(), nullptr);
    EXPECT_EQ(r.material().color(), glm::vec4(1));
    EXPECT_EQ(r.material().shader().name, "Toon/Basic");
}

TEST_F(Materials, PropertiesKeywordsAndQueue) {
    Material m(*find_shader("Standard"), "wreck");
    // With no queue set on the material, the shader's own is reported, 2000 for Standard.
    EXPECT_EQ(m.render_queue(), 2000);
    // The switch of a crashing plane's material to fading.
    m.set_float("_Mode", 2);
    m.set_float("_SrcBlend", 5);
    m.set_float("_DstBlend", 10);
    m.set_float("_ZWrite", 0);
    m.disable_keyword("_ALPHATEST_ON");
    m.enable_keyword("_ALPHABLEND_ON");
    // Enabled twice to show that keywords act as a set: the list holds one entry, and a single
    // disable empties it.
    m.enable_keyword("_ALPHABLEND_ON");
    m.set_render_queue(3000);
    EXPECT_FLOAT_EQ(m.get_float("_DstBlend"), 10);
    EXPECT_TRUE(m.is_keyword_enabled("_ALPHABLEND_ON"));
    EXPECT_FALSE(m.is_keyword_enabled("_ALPHAPREMULTIPLY_ON"));
    EXPECT_EQ(m.keywords().size(), 1u);
    EXPECT_EQ(m.render_queue(), 3000);
    m.disable_keyword("_ALPHABLEND_ON");
    EXPECT_TRUE(m.keywords().empty());
    // -1 is not stored as a queue; it drops the 3000 set above.
    m.set_render_queue(-1);
    EXPECT_EQ(m.render_queue(), 2000) << "back to the shader's queue";
    // get_float gives 0 for a property that was never set, so has_float is the way to tell that
    // apart from a stored 0.
    EXPECT_FALSE(m.has_float("_Cutoff"));
    EXPECT_FLOAT_EQ(m.get_float("_Cutoff"), 0);
    // With no queue of its own left, the material follows its new shader, so the value moves from
    // 2000 to 3000.
    m.set_shader(*find_shader("Transparent/Diffuse"));
    EXPECT_EQ(m.render_queue(), 3000);
}

TEST_F(Materials, AFullMaterialNamesWhatDidNotFit) {
    Material m(default_shader(), "busy");
    // Fills every slot. With the 12 that the message below reports, the names run from _F0 to
    // _F11, and the next new name has nowhere to go.
    for (std::size_t i = 0; i < Material::max_floats; ++i) m.set_float("_F" + std::to_string(i), 1);
    m.set_float("_F0", 2);  // an existing one still changes
    EXPECT_FLOAT_EQ(m.get_float("_F0"), 2);
    try {
        m.set_float("_Extra", 1);
        FAIL();
    } catch (const std::length_error& e) {
        EXPECT_STREQ(e.what(), "material \"busy\": no room for the float property \"_Extra\" (12 at most)");
    }
}

TEST_F(Materials, EveryMaterialAssetLoads) {
    // The file name without its extension is the name passed to the library, so an asset added to
    // the folder is covered without a change here.
    for (const auto& entry : std::filesystem::directory_iterator(engine.assets_dir() + "/materials")) {
        std::string error;
        EXPECT_NE(library().find(entry.path().stem().string(), &error), nullptr) << error;
    }
}

TEST_F(Materials, BadMaterialsSayWhatAndWhere) {
    // Each row pairs a material with text its error must carry: the key at fault first, then the
    // entry inside it where there is one, then what was expected. The shader row stops partway
    // through the list of names, so it needn't change when a shader is added.
    testing::expect_rejections(
        {
            {R"({"shader": "Toon/Shiny"})", "shader: expected a shader name (\"Toon/Basic\", "},
            {R"({"color": "red"})", "color: expected a colour like \"#E63946\""},
            {R"({"floats": {"_Cutoff": "half"}})", "floats: _Cutoff: expected a number"},
            {R"({"texture_offsets": {"_MainTex": [1]}})", "texture_offsets: _MainTex: expected [x, y]"},
            {R"({"keywords": "_ALPHABLEND_ON"})", "keywords: expected a list of keyword names"},
            {R"({"render_queue": 9000})", "render_queue: expected a whole number from 0 to 5000"},
            {R"({"shininess": 3})", "shininess: unknown key"},
        },
        [](const Json& j, std::string& error) {
            // Made anew on each call, so values from one rejected parse can't reach the next.
            Material m;
            return parse_material(j, "m", m, error);
        });
}

TEST_F(Materials, ASceneNamesMaterialsMeshesAndShaders) {
    std::string error;
    // A component takes its material either by library name, as Loco does, or written out in place
    // as an object, as Ring does.
    ASSERT_TRUE(testing::load_scene_text(engine, R"({"objects": [
        {"name": "Loco", "components": [{"type": "MeshRenderer", "mesh": "cylinder", "material": "player_loco", "cast_shadow": true}]},
        {"name": "Ring", "components": [{"type": "MeshRenderer", "mesh": "torus",
            "material": {"shader": "Transparent/Diffuse", "color": [1, 1, 0, 0.5]}}]},
        {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "intensity": 0.8}]}]})",
                                         error))
        << error;
    auto* loco = engine.find("Loco")->get_component<MeshRenderer>();
    EXPECT_EQ(loco->mesh.name, "cylinder");
    EXPECT_TRUE(loco->cast_shadow);
    // A material given by name is the very one the library hands out, not an equal copy.
    EXPECT_EQ(loco->shared_material(), library().find("player_loco"));
    auto* ring = engine.find("Ring")->get_component<MeshRenderer>();
    EXPECT_EQ(ring->shared_material()->shader().name, "Transparent/Diffuse");
    EXPECT_FLOAT_EQ(ring->shared_material()->color().w, 0.5f);
    auto* sun = engine.find("Sun")->get_component<Light>();
    EXPECT_FLOAT_EQ(sun->intensity, 0.8f);
    // The light's object is rotated, and its direction must still have unit length within
    // rounding.
    EXPECT_NEAR(glm::length(sun->direction()), 1, 1e-5f);

    // Each component goes into a scene on an object called Thing, which is why most messages start
    // with the object, the component and the field. The last case gives a path where a plain name
    // is required.
    struct Case {
        const char* component;
        const char* message;
    } cases[] = {
        {R"({"type": "MeshRenderer", "mesh": "teapot"})", "Thing: MeshRenderer.mesh: unknown mesh \"teapot\""},
        {R"({"type": "MeshRenderer", "material": "gold"})", "Thing: MeshRenderer.material: unknown material \"gold\""},
        {R"({"type": "MeshRenderer", "material": {"shader": "Toon"}})", "Thing: MeshRenderer.material: shader: expected a shader"},
        {R"({"type": "MeshRenderer", "material": "../sounds/sounds"})", "is not a name of material"},
    };
    for (const Case& c : cases) {
        std::string scene = std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}";
        EXPECT_FALSE(testing::load_scene_text(engine, scene, error)) << c.component;
        // Looks for the message anywhere in the error, so a row may leave out its start or end.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.component << "\n  gave: " << error;
    }
}

TEST_F(Materials, RenderSettingsComeFromTheSceneAndChangeWhileItRuns) {
    std::string error;
    ASSERT_TRUE(testing::load_scene_text(engine, R"({"settings": {"sky_top": "#4FA3E0", "ambient": [0.3, 0.3, 0.3]},
                                                     "objects": []})", error))
        << error;
    RenderSettings& rs = engine.system<RenderSettings>();
    // The first two hex digits of #4FA3E0 are red: 0x4F is 79, and 79 / 255 is about 0.31.
    EXPECT_NEAR(rs.sky_top().x, 0x4F / 255.0f, 1e-6f);
    // The scene gives three numbers; alpha is filled in as 1.
    EXPECT_EQ(rs.ambient(), glm::vec4(0.3f, 0.3f, 0.3f, 1));
    rs.set_ambient({0.2f, 0.2f, 0.2f, 1});
    // RenderSettings writes through to the engine's scene settings, so both must show the new
    // value.
    EXPECT_EQ(engine.scene_settings().ambient, glm::vec4(0.2f, 0.2f, 0.2f, 1));
    rs.set_skybox(library().find("sky_dusk"));
    // Once a skybox is set, the horizon colour follows it: red becomes 0xF6 / 255, about 0.965.
    EXPECT_NEAR(rs.sky_horizon().x, 0xF6 / 255.0f, 1e-6f);
    EXPECT_EQ(rs.skybox(), library().find("sky_dusk"));
}

TEST_F(Materials, QualityLevelsAreNamedAndClamped) {
    QualitySettings& q = engine.system<QualitySettings>();
    ASSERT_EQ(QualitySettings::levels().size(), 6u);
    // Six levels make 0 to 5 the valid range; -1 is raised to 0 and 9 lowered to 5.
    struct Case {
        int asked, got;
    } cases[] = {{0, 0}, {3, 3}, {5, 5}, {-1, 0}, {9, 5}};
    for (const Case& c : cases) {
        q.set_level(c.asked);
        EXPECT_EQ(q.level(), c.got) << c.asked;
    }
    // Depends on the loop having ended with 9, which leaves level 5 selected. Reordering the cases
    // would change the name expected here.
    EXPECT_EQ(q.current().name, "Ultra");
    q.set_level(0);
    EXPECT_EQ(q.current().name, "Very Low");
}

}  // namespace
}  // namespace qx
