// Scene and prefab files: what loads, and how a broken file is reported without loading.
#include "platform/scene_manager.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

struct Widget : Behaviour {
    float speed = 5;
    int count = 0;
    bool flag = false;
    std::string label;
    glm::vec3 offset{0};
    glm::vec4 colour{1};
    Ref<GameObject> target;
    Ref<Widget> peer;
    Ref<GameObject> spawn;
    std::vector<float> gaps;
    bool awake_saw_peer = false;
    void awake() override { awake_saw_peer = static_cast<bool>(peer); }
    void Poke() { ++count; }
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
    testing::TempAssets assets;
};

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
    EXPECT_NEAR(train->transform().forward().x, 1, 1e-5);
    auto* w = train->get_component<Widget>();
    EXPECT_FLOAT_EQ(w->speed, 8.5f);
    EXPECT_EQ(w->count, 3);
    EXPECT_TRUE(w->flag);
    EXPECT_EQ(w->label, "loco");
    EXPECT_EQ(w->colour, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(w->target.get(), engine.find("Track/Rail"));
    EXPECT_TRUE(w->awake_saw_peer) << "references are set before any awake runs";
    EXPECT_EQ(w->gaps, (std::vector<float>{6, 6}));
    ASSERT_TRUE(w->spawn);
    EXPECT_TRUE(w->spawn->is_template());
    EXPECT_FALSE(w->spawn->active_in_hierarchy());

    GameObject* wagon = engine.find("Train/Wagon1");
    ASSERT_NE(wagon, nullptr);
    EXPECT_EQ(wagon->tag(), "Trailer");
    EXPECT_FLOAT_EQ(wagon->get_component<Widget>()->speed, 9) << "an override beats the prefab's value";
    EXPECT_EQ(wagon->get_component<Widget>()->target.get(), engine.find("Train/Wagon1/Body"))
        << "a prefab's own references point into the instance";
    EXPECT_EQ(engine.find("Train/Wagon1/Body")->get_component<Widget>()->count, 1);
    EXPECT_EQ(engine.find("Train/Wagon1/Body")->transform().local_position(), glm::vec3(0, 2, 0))
        << "an instance may place its parts";
    EXPECT_FALSE(engine.find("Track")->get_component<Widget>()->enabled());
    EXPECT_EQ(engine.layer_name(engine.find("Track")->layer), "Terrain");
    EXPECT_NEAR(engine.scene_settings().ambient.z, 0x99 / 255.0f, 1e-6);
}

TEST_F(SceneFiles, BrokenFilesAreReportedWithFileObjectAndFieldAndLoadNothing) {
    struct Case {
        const char* text;
        const char* message;
    };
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
        Engine engine(options());
        engine.create_object("Existing");
        std::string error;
        EXPECT_FALSE(engine.load_scene_now("Main", &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        ASSERT_EQ(engine.roots().size(), 1u) << "a broken file loads nothing: " << c.text;
        EXPECT_EQ(engine.roots()[0]->name, "Existing") << "and the running scene stays";
    }
}

// Values that read as numbers but that no level can mean are named where they stand, and
// nothing loads; some would otherwise allocate without bound or break the physics.
TEST_F(SceneFiles, ValuesNoLevelCanMeanAreNamedAtLoad) {
    struct Case {
        const char* object;  // the object's members after its name
        const char* message;
    };
    const Case cases[] = {
        {R"("components": [{"type": "Rail", "radius": 10, "angle": 1e9}])",
         "Main.json: A: Rail.angle: expected a number from -360 to 360, got the number 1000000000.0"},
        {R"("components": [{"type": "Rail", "length": 1e30}])",
         "Main.json: A: Rail.length: expected a number from 0 to 100000, got the number 1e+30"},
        {R"("components": [{"type": "Rail", "points": [[0, 0, 0], [0, 0, 1e30]]}])",
         "Main.json: A: Rail.points: [1]: expected numbers from -100000 to 100000, got [0,0,1e+30]"},
        {R"("components": [{"type": "Rigidbody", "mass": 1e38}])",
         "Main.json: A: Rigidbody.mass: expected a number from 0 to 1000000, got the number 1e+38"},
        {R"("components": [{"type": "Rigidbody", "mass": -1}])",
         "Main.json: A: Rigidbody.mass: expected a number from 0 to 1000000, got the number -1"},
        {R"("components": [{"type": "BoxCollider", "size": [1, -2, 1]}])",
         "Main.json: A: BoxCollider.size: expected numbers of 0 or more, got [1,-2,1]"},
        {R"("components": [{"type": "Camera", "field_of_view": 0}])",
         "Main.json: A: Camera.field_of_view: expected a number between 0 and 180 (not either), got the number 0"},
        {R"("components": [{"type": "TerrainCollider", "columns": 100000, "rows": 100000}])",
         "Main.json: A: TerrainCollider.columns: expected a number from 2 to 2048, got the number 100000"},
        {R"("scale": 0)", "Main.json: A: scale: expected a number above 0, got the number 0"},
        {R"("scale": [1, -1, 1])", "Main.json: A: scale: expected numbers above 0, got [1,-1,1]"},
        {R"("position": [1e39, 0, 0])", "Main.json: A: position: [0]: the number 1e+39 is out of range"},
        {R"("position": [3e38, 0, 0], "children": [{"name": "B", "position": [3e38, 0, 0]}])",
         "Main.json: A/B: position: with its parents' places it lies at no finite place"},
        {R"("scale": 1e30, "children": [{"name": "B", "scale": 1e30}])",
         "Main.json: A/B: scale: with its parents' scales it is too large for a number"},
        {R"("position": [1e400, 0, 0])", "Main.json: line 1, column 41: the number 1e400 is out of range"},
        {R"("tag": "X", "tag": "Y")", "Main.json: line 1, column 40: the key \"tag\" appears twice in one object"},
        // Two siblings of one name are fine until a reference has to tell them apart.
        {R"("children": [{"name": "B"}, {"name": "B"}], "components": [{"type": "Widget", "target": {"ref": "A/B"}}])",
         "Main.json: A: Widget.target: the path \"A/B\" is not unique: 2 objects are named \"B\" below \"A\""},
        {R"("prefab": "wagon", "children": [{"name": "Body"}], "set": {"Body:Widget.count": 1})",
         "Main.json: A: set: \"Body:Widget.count\": the path \"Body\" is not unique: 2 objects are named \"Body\" below this instance"},
    };
    for (const Case& c : cases) {
        assets.write("scenes/Main.json", std::string(R"({"objects": [{"name": "A", )") + c.object + "}]}");
        Engine engine(options());
        std::string error;
        EXPECT_FALSE(engine.load_scene_now("Main", &error)) << c.object;
        EXPECT_EQ(error.substr(error.find("Main.json")), c.message);
        EXPECT_TRUE(engine.roots().empty()) << c.object;
    }
}

// Nesting is limited by nothing but memory: neither the loader nor a copy of a prefab recurses.
TEST_F(SceneFiles, DeeplyNestedChildrenLoadAndCopy) {
    constexpr int depth = 20000;
    const auto tree = [&](const std::string& leaf) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
        text += leaf;
        for (int i = 0; i < depth; ++i) text += "]}";
        return text;
    };
    assets.write("prefabs/deep.json", tree(R"({"name": "leaf", "components": [{"type": "Widget", "target": {"ref": "."}}]})"));
    assets.write("scenes/Main.json", R"({"objects": [{"name": "Placed", "prefab": "deep"}, )" +
                                         tree(R"({"name": "leaf"})") + "]}");
    Engine engine(options());
    std::string error;
    ASSERT_TRUE(engine.load_scene_now("Main", &error)) << error;
    int count = 0;
    engine.visit([&](GameObject&) { return ++count, true; });
    EXPECT_EQ(count, 2 * (depth + 1));
    GameObject& copy = engine.instantiate(*engine.find("Placed"));
    engine.tick(0.02f);
    const Transform* leaf = &copy.transform();
    while (leaf->child_count() > 0) leaf = leaf->child(0);
    ASSERT_EQ(leaf->game_object().name, "leaf");
    EXPECT_EQ(leaf->game_object().get_component<Widget>()->target.get(), &copy)
        << "a reference to the prefab's root points at the root of each copy";
    // Moving the root moves the whole chain; the scene unloads as a whole.
    copy.transform().set_position({0, 5, 0});
    EXPECT_EQ(leaf->position(), glm::vec3(0, 5, 0));
    assets.write("scenes/Other.json", R"({"objects": [{"name": "Alone"}]})");
    ASSERT_TRUE(engine.load_scene_now("Other", &error)) << error;
    EXPECT_EQ(engine.roots().size(), 1u);

    // Settings kept for the game's modules are copied, so they may not nest without end.
    assets.write("scenes/Other.json", R"({"settings": {"extra": )" + std::string(depth, '[') + std::string(depth, ']') + "}}");
    EXPECT_FALSE(engine.load_scene_now("Other", &error));
    EXPECT_EQ(error.substr(error.find("Other.json")), "Other.json: settings: extra: nested deeper than 32 levels");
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
    std::vector<std::string> layers;
    for (int i = 0; i < 32; ++i) layers.push_back(engine.layer_name(i));
    const std::size_t objects = engine.world().object_count();
    const std::size_t templates = engine.template_holder().transform().child_count();
    const ObjectTable& table = ObjectTable::instance();
    const std::size_t handles = table.live_count();
    const std::uint32_t origins = table.origin_count();

    EXPECT_FALSE(engine.load_scene_now("Main"));
    for (int i = 0; i < 32; ++i) EXPECT_EQ(engine.layer_name(i), layers[static_cast<std::size_t>(i)]) << "layer " << i;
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
    ASSERT_TRUE(engine.load_scene_now("Main", &error)) << error;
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
    const std::size_t slots = table.slot_count(), live = table.live_count();
    const std::uint32_t origins = table.origin_count();
    for (int i = 0; i < 5; ++i) {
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
    engine.load_scene("Other");
    EXPECT_NE(engine.find("First"), nullptr) << "the change waits for the end of the frame";
    engine.tick(0.02f);
    EXPECT_EQ(engine.find("First"), nullptr);
    EXPECT_NE(engine.find("Second"), nullptr);
    EXPECT_NE(engine.find("Keeper"), nullptr);
    EXPECT_EQ(engine.scene_name(), "Other");
    EXPECT_EQ(engine.build_index(), 1);
    EXPECT_FLOAT_EQ(engine.time().time(), 0.0f) << "game time counts from the scene's start";
}

TEST_F(SceneFiles, PrefabThatContainsItselfIsReported) {
    assets.write("prefabs/loop.json", R"({"name": "Loop", "children": [{"name": "Inner", "prefab": "loop"}]})");
    assets.write("scenes/Main.json", R"({"objects": [{"name": "A", "prefab": "loop"}]})");
    Engine engine(options());
    std::string error;
    EXPECT_FALSE(engine.load_scene_now("Main", &error));
    EXPECT_NE(error.find("contains itself"), std::string::npos) << error;
}

}  // namespace
}  // namespace qx
