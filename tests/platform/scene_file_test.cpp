// Scene and prefab files: what loads, and how a broken file is reported without loading.
#include "platform/scene_manager.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Writes small scene and prefab files to a temporary folder, loads them into a fresh engine and
// checks the objects or the error that comes out. Widget is the component the files describe: its
// fields cover numbers, text, vectors, lists, references and templates. The fixture registers it
// and writes a wagon prefab that scenes can use. Failing loads are held to a strict rule: the
// message names file, object and field, and the engine stays as it was. One test loads the
// program's own Sandbox scene repeatedly to see that handles are reused.
struct Widget : Behaviour {
    // The defaults differ from the values in the scene file, so a field that was not loaded shows
    // up in the comparison.
    float speed = 5;
    int count = 0;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0};
    glm::vec4 colour{1};
    Ref<GameObject> target;
    Ref<Widget> peer;
    // Filled from a "template" entry, so it points at an inactive prefab template, not at an
    // object of the scene.
    Ref<GameObject> spawn;
    std::vector<float> gaps;
    // Recorded inside awake(), the only moment that can show whether references were already set
    // by then.
    bool awake_saw_peer = false;
    void awake() override { awake_saw_peer = static_cast<bool>(peer); }
    void Poke() { ++count; }
    // These names are the keys in the JSON files and also appear in the expected error messages,
    // so renaming one means changing both.
    static void describe(Schema<Widget>& s) {
        s.field("speed", &Widget::speed)
            .field("count", &Widget::count)
            .field("flag", &Widget::flag)
            .field("label", &Widget::label)
            .field("offset", &Widget::offset)
            .field("colour", &Widget::colour)
            .field("target", &Widget::target)
            .field("peer", &Widget::peer)
            .field("spawn", &Widget::spawn)
            .field("gaps", &Widget::gaps)
            .operation("Poke", &Widget::Poke);
    }
};

class SceneFiles : public ::testing::Test {
protected:
    SceneFiles() {
        Registry::global().add<Widget>();
        assets.write("prefabs/wagon.json", R"({
          "name": "Wagon", "tag": "Trailer",
          "components": [{"type": "Widget", "speed": 2, "target": {"ref": "Body"}}],
          "children": [{"name": "Body", "position": [0, 1, 0]}]
        })");
    }
    EngineOptions options() const {
        EngineOptions o;
        o.assets_dir = assets.path();
        return o;
    }
    // Outlives the engines, which are locals of the test bodies, so the files are there for as
    // long as an engine may read them.
    testing::TempAssets assets;
};

// Train refers to Track, which comes later in the file, so references can only be resolved once
// all objects exist. In "set", the part before the colon is a path inside the prefab instance and
// an empty one means its root: ":Widget.speed" is the wagon's own field, "Body:Widget.count" its
// child's.
constexpr const char* good_scene = R"({
  "settings": {"ambient": "#336699", "layers": ["Terrain"]},
  "objects": [
    {"name": "Train", "tag": "GoodTrain", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Widget", "speed": 8.5, "count": 3, "flag": true, "label": "loco",
                     "offset": [1, 0, 0], "colour": [1, 0, 0], "target": {"ref": "Track/Rail"},
                     "peer": {"ref": "Track"}, "spawn": {"template": "wagon"}, "gaps": [6, 6]}],
     "children": [{"name": "Wagon1", "prefab": "wagon", "position": [0, 0, -6],
                   "set": {":Widget.speed": 9, "Body:Widget.count": 1, "Body:Transform.position": [0, 2, 0]},
                   "components": []}]},
    {"name": "Track", "layer": "Terrain", "components": [{"type": "Widget", "enabled": false}],
     "children": [{"name": "Rail", "active": false}]}
  ]
})";

TEST_F(SceneFiles, LoadsObjectsFieldsReferencesAndPrefabs) {
    // Replaces the fixture's wagon with one whose Body has a Widget, because the scene overrides
    // Body:Widget.count.
    assets.write("prefabs/wagon.json", R"({
      "name": "Wagon", "tag": "Trailer",
      "components": [{"type": "Widget", "speed": 2, "target": {"ref": "Body"}}],
      "children": [{"name": "Body", "position": [0, 1, 0], "components": [{"type": "Widget"}]}]
    })");
    assets.write("scenes/Main.json", good_scene);
    Engine engine(options());
    std::string error;
    ASSERT_TRUE(engine.load_scene_now("Main", &error)) << error;
    EXPECT_EQ(engine.scene_name(), "Main");
    EXPECT_EQ(engine.build_index(), 0);

    GameObject* train = engine.find("Train");
    ASSERT_NE(train, nullptr);
    EXPECT_EQ(train->tag(), "GoodTrain");
    // A turn of 90 degrees about y takes forward from +z to +x.
    EXPECT_NEAR(train->transform().forward().x, 1, 1e-5);
    auto* w = train->get_component<Widget>();
    EXPECT_FLOAT_EQ(w->speed, 8.5f);
    EXPECT_EQ(w->count, 3);
    EXPECT_TRUE(w->flag);
    EXPECT_EQ(w->label, "loco");
    // The file gives three numbers; the missing alpha becomes 1.
    EXPECT_EQ(w->colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(w->target.get(), engine.find("Track/Rail"));
    EXPECT_TRUE(w->awake_saw_peer) << "references are set before any awake runs";
    EXPECT_EQ(w->gaps, (std::vector<float>{6, 6}));
    ASSERT_TRUE(w->spawn);
    // A template is a real object but never takes part in the scene, hence inactive in the
    // hierarchy.
    EXPECT_TRUE(w->spawn->is_template());
    EXPECT_FALSE(w->spawn->active_in_hierarchy());

    GameObject* wagon = engine.find("Train/Wagon1");
    ASSERT_NE(wagon, nullptr);
    EXPECT_EQ(wagon->tag(), "Trailer");
    // The prefab says 2 and the instance's "set" says 9.
    EXPECT_FLOAT_EQ(wagon->get_component<Widget>()->speed, 9) << "an override beats the prefab's value";
    EXPECT_EQ(wagon->get_component<Widget>()->target.get(), engine.find("Train/Wagon1/Body"))
        << "a prefab's own references point into the instance";
    EXPECT_EQ(engine.find("Train/Wagon1/Body")->get_component<Widget>()->count, 1);
    // The prefab puts Body at height 1 and the instance moves it to 2.
    EXPECT_EQ(engine.find("Train/Wagon1/Body")->transform().local_position(), glm::vec3(0, 2, 0))
        << "an instance may place its parts";
    EXPECT_FALSE(engine.find("Track")->get_component<Widget>()->enabled());
    EXPECT_EQ(engine.layer_name(engine.find("Track")->layer), "Terrain");
    // The blue part of #336699 is 0x99 = 153, and 153 / 255 = 0.6.
    EXPECT_NEAR(engine.scene_settings().ambient.z, 0x99 / 255.0f, 1e-6);
}

TEST_F(SceneFiles, BrokenFilesAreReportedWithFileObjectAndFieldAndLoadNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Each message is searched for as a part of the error, so a case can leave the rest open, as
    // the missing prefab does. Lines and columns count from 1: in the second line of the syntax
    // error case, the brace after the stray comma is character 16.
    const Case cases[] = {
        {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "speed": "fast"}]}]})",
         "Main.json: A: Widget.speed: expected a number, got the text \"fast\""},
        {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Widget", "nope": 1}]}]}]})",
         "Main.json: A/B: Widget.nope: Widget has no such field"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Gadget"}]}]})",
         "Main.json: A: components[0]: unknown component type \"Gadget\""},
        {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "target": {"ref": "Nowhere/X"}}]}]})",
         "Main.json: A: Widget.target: no object \"Nowhere/X\" in this scene"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "peer": {"ref": "B"}}]}, {"name": "B"}]})",
         "Main.json: A: Widget.peer: \"B\" has no Widget"},
        {R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "Main.json: A: positon: unknown key"},
        {R"({"objects": [{"name": "A", "position": [0, 0]}]})", "Main.json: A: position: expected [x, y, z]"},
        {R"({"objects": [{"name": "A", "prefab": "missing"}]})", "Main.json: A: prefab: "},
        {R"({"objects": [{"tag": "X"}]})", "Main.json: objects[0]: name: every object needs one"},
        {"{\"objects\": [\n  {\"name\": \"A\",}\n]}", "Main.json: line 2, column 16: syntax error"},
        {R"({"objects": [{"name": "A", "components": [{"type": "Widget", "count": 1.5}]}]})",
         "Main.json: A: Widget.count: expected a whole number"},
    };
    for (const Case& c : cases) {
        assets.write("scenes/Main.json", c.text);
        // A new engine for each case, so that the one remaining root can only be the object
        // created here.
        Engine engine(options());
        engine.create_object("Existing");
        std::string error;
        EXPECT_FALSE(engine.load_scene_now("Main", &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        ASSERT_EQ(engine.roots().size(), 1u) << "a broken file loads nothing: " << c.text;
        EXPECT_EQ(engine.roots()[0]->name, "Existing") << "and the running scene stays";
    }
}

TEST_F(SceneFiles, AFailedLoadLeavesLayersObjectsPrefabsAndHandlesAsTheyWere) {
    // It gets far: new layers from the settings and an object, a prefab and its references,
    // before a field at the end is wrong.
    assets.write("scenes/Main.json", R"({
      "settings": {"layers": ["Clouds"]},
      "objects": [
        {"name": "A", "layer": "Rain", "components": [{"type": "Widget", "target": {"ref": "B"}}]},
        {"name": "B", "children": [{"name": "W", "prefab": "wagon"}]},
        {"name": "C", "components": [{"type": "Widget", "speed": "fast"}]}]})");
    Engine engine(options());
    engine.create_object("Existing");
    // Taken after Existing is created and before the load, so any difference later comes from the
    // failed load alone.
    std::vector<std::string> layers;
    for (int i = 0; i < 32; ++i) layers.push_back(engine.layer_name(i));
    const std::size_t objects = engine.world().object_count();
    const std::size_t templates = engine.template_holder().transform().child_count();
    // The handle table is shared by the whole process, so the test compares with earlier counts
    // instead of fixed numbers.
    const ObjectTable& table = ObjectTable::instance();
    const std::size_t handles = table.live_count();
    const std::uint32_t origins = table.origin_count();

    EXPECT_FALSE(engine.load_scene_now("Main"));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(engine.layer_name(i), layers[static_cast<std::size_t>(i)]) << "layer " << i;
    // Clouds comes from the settings and Rain from an object's "layer"; both ways of adding a
    // layer must be undone.
    EXPECT_EQ(engine.layer_index("Clouds"), -1);
    EXPECT_EQ(engine.layer_index("Rain"), -1);
    EXPECT_EQ(engine.world().object_count(), objects);
    EXPECT_EQ(engine.template_holder().transform().child_count(), templates) << "the prefab it loaded goes too";
    EXPECT_EQ(table.live_count(), handles);
    EXPECT_EQ(table.origin_count(), origins);

    // Mended, the same file loads, prefab and all.
    assets.write("scenes/Main.json", R"({"settings": {"layers": ["Clouds"]},
      "objects": [{"name": "B", "children": [{"name": "W", "prefab": "wagon"}]}]})");
    std::string error;
    // Uses the same engine on purpose: the failed attempt must not stand in the way of a later
    // load of the same scene and prefab.
    ASSERT_TRUE(engine.load_scene_now("Main", &error)) << error;
    // Only that the layer exists matters, not which index it got; -1 would mean unknown.
    EXPECT_GE(engine.layer_index("Clouds"), 0);
    EXPECT_NE(engine.find("B/W"), nullptr);
}

TEST(SceneLoads, ManyLoadsOfTheSandboxKeepTheHandleTableBounded) {
    testing::register_all_types();
    Engine engine;
    const ObjectTable& table = ObjectTable::instance();
    ASSERT_TRUE(engine.load_scene_now("Sandbox"));
    engine.tick(0.02f);
    ASSERT_TRUE(engine.load_scene_now("Sandbox"));  // the slot table's high water: two scenes at once
    // Measured after the second load, when the old and the new scene have existed side by side.
    // Later loads need no more room than that, so the slot count must stay exactly the same.
    const std::size_t slots = table.slot_count(), live = table.live_count();
    const std::uint32_t origins = table.origin_count();
    for (int i = 0; i < 5; ++i) {
        // Lets each scene live through a frame before it is replaced, as in the warm-up above.
        engine.tick(0.02f);
        ASSERT_TRUE(engine.load_scene_now("Sandbox"));
    }
    EXPECT_EQ(table.slot_count(), slots);
    EXPECT_EQ(table.live_count(), live);
    EXPECT_EQ(table.origin_count(), origins) << "the same scene names the same origins";
}

TEST_F(SceneFiles, UnknownSceneIsReported) {
    Engine engine(options());
    std::string error;
    EXPECT_FALSE(engine.load_scene_now("Nowhere", &error));
    EXPECT_NE(error.find("unknown scene \"Nowhere\""), std::string::npos) << error;
}

TEST_F(SceneFiles, SceneChangeAtTheEndOfTheFrameKeepsMarkedObjects) {
    assets.write("scenes/Main.json", R"({"objects": [{"name": "First"}]})");
    assets.write("scenes/Other.json", R"({"objects": [{"name": "Second"}]})");
    Engine engine(options());
    ASSERT_TRUE(engine.load_scene_now("Main"));
    GameObject& keeper = engine.create_object("Keeper");
    engine.keep_on_scene_load(keeper);
    // Only requests the change; load_scene_now would replace the scene during the call.
    engine.load_scene("Other");
    EXPECT_NE(engine.find("First"), nullptr) << "the change waits for the end of the frame";
    engine.tick(0.02f);
    EXPECT_EQ(engine.find("First"), nullptr);
    EXPECT_NE(engine.find("Second"), nullptr);
    EXPECT_NE(engine.find("Keeper"), nullptr);
    EXPECT_EQ(engine.scene_name(), "Other");
    // Other is the second scene in the list, and indices count from 0.
    EXPECT_EQ(engine.build_index(), 1);
    // The tick was 0.02 s long, but the change came at its end, so none of it counts for the new
    // scene.
    EXPECT_FLOAT_EQ(engine.time().time(), 0.0f) << "game time counts from the scene's start";
}

TEST_F(SceneFiles, PrefabThatContainsItselfIsReported) {
    // Expanding this prefab without a check would never end, since every Inner brings another Loop
    // with it.
    assets.write("prefabs/loop.json", R"({"name": "Loop", "children": [{"name": "Inner", "prefab": "loop"}]})");
    assets.write("scenes/Main.json", R"({"objects": [{"name": "A", "prefab": "loop"}]})");
    Engine engine(options());
    std::string error;
    EXPECT_FALSE(engine.load_scene_now("Main", &error));
    EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
}

}  // namespace
}  // namespace qx
