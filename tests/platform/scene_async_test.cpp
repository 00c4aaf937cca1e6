// Scenes loaded behind a running one: built over several frames with the same result as a
// direct load, and a broken one leaves the running scene and nothing half built.
#include <gmock/gmock.h>

#include "platform/audio/audio_clip.hpp"
#include "platform/dump.hpp"
#include "platform/scene_manager.hpp"
#include "temp_assets.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// Loads scenes with load_scene_async while another scene runs, and compares the result with a
// direct load or with the state before a failure. The main loops tick the engine until the
// returned operation is done, with a frame limit so that a stuck load fails instead of hanging.
// They then check the operation's error, the current scene and the staging object, which must have
// no children left. The scenes are the program's own, or JSON files written to a temporary folder
// and passed in through options().
EngineOptions options(const std::string& assets = {}) {
    EngineOptions o;
    o.prefs_path = ":memory:";
    o.assets_dir = assets;
    return o;
}

TEST(AsyncSceneLoads, TheLargestScenesBuiltOverFramesMatchADirectLoad) {
    // The program's own scenes use its real component types, which must be known before either
    // engine loads them.
    testing::register_all_types();
    // The menu has the most objects, the sandbox the most prefab instances and sounds.
    for (const char* scene : {"Menu", "Sandbox"}) {
        Engine direct(options());
        ASSERT_TRUE(direct.load_scene_now(scene)) << scene;

        Engine behind(options());
        GameObject& running = behind.create_object("Running");
        std::shared_ptr<SceneLoadOperation> load = behind.load_scene_async(scene);
        int frames = 0;
        float last = 0;
        while (!load->is_done() && frames < 100) {
            // Checked before the tick, never after it: the tick that completes the load also
            // replaces the scene, and this reference must not be used past that point.
            EXPECT_TRUE(running.active_in_hierarchy()) << scene << ": the running scene goes on until the switch";
            behind.tick(1 / 60.0f);
            ++frames;
            EXPECT_GE(load->progress(), last) << scene;
            last = load->progress();
        }
        EXPECT_EQ(load->error(), "") << scene;
        EXPECT_FLOAT_EQ(load->progress(), 1) << scene;
        // Taking more frames than the reading stage shows that the build did not squeeze into the
        // frame in which reading ended.
        EXPECT_GT(frames, SceneManager::async_reading_frames) << scene << ": built over frames of its own";
        const Json got = make_dump(behind)["objects"], want = make_dump(direct)["objects"];
        ASSERT_EQ(got.size(), want.size()) << scene;
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (got[i].dump() == want[i].dump()) continue;  // as text: a NaN equals itself there
            ADD_FAILURE() << scene << ": " << want[i]["path"] << " differs:\n" << got[i] << "\nagainst\n" << want[i];
            // One difference is enough to report; a shifted list would otherwise print every
            // object after it.
            break;
        }
        EXPECT_TRUE(behind.world().staging().transform().children().empty()) << scene;
    }
    // The worker made every sound the scene needs before its build began, as the library would.
    Engine direct(options()), behind(options());
    ASSERT_TRUE(direct.load_scene_now("Sandbox"));
    // The returned operation is dropped on purpose: the load goes on without anyone holding it.
    behind.load_scene_async("Sandbox");
    // Stops right at the end of the reading stage, so the sounds found next were made ahead and
    // not by the scene being built.
    for (int i = 0; i < SceneManager::async_reading_frames; ++i) behind.tick(1 / 60.0f);
    AudioLibrary& made_ahead = behind.system<AudioLibrary>();
    int sounds = 0;
    for (const std::string& name : direct.system<AudioLibrary>().names()) {
        // The direct load shows which sounds the scene needs; those it never made are not required
        // here.
        if (!direct.system<AudioLibrary>().made(name)) continue;
        ++sounds;
        ASSERT_TRUE(made_ahead.made(name)) << name;
        EXPECT_EQ(made_ahead.find(name)->samples(), direct.system<AudioLibrary>().find(name)->samples()) << name;
    }
    // Keeps the loop from passing without having compared anything.
    EXPECT_GT(sounds, 0);
}

TEST(AsyncSceneLoads, ABrokenSceneLeavesTheRunningOneAndNothingHalfBuilt) {
    // Missing is listed as a scene but gets no file, so reading it fails. Elsewhere is not listed
    // at all, which is a different error.
    testing::TempAssets assets({"Running", "Broken", "Missing"});
    assets.write("scenes/Running.json", R"({"objects": [{"name": "Here"}]})");
    assets.write("prefabs/crate.json", R"({"name": "Crate", "children": [{"name": "Lid"}]})");
    // The wrong field sits in the last object, so A, its children and the crate prefab come before
    // the failure and have to be cleaned up.
    assets.write("scenes/Broken.json", R"({"objects": [
        {"name": "A", "children": [{"name": "B"}, {"name": "C", "prefab": "crate"}]},
        {"name": "D", "children": [{"name": "E", "components": [{"type": "Camera", "field_of_view": "wide"}]}]}]})");
    const struct {
        const char* scene;
        const char* error;
    } cases[] = {
        {"Broken", "Broken.json: D/E: Camera.field_of_view"},
        {"Missing", "Missing.json"},
        {"Elsewhere", "unknown scene \"Elsewhere\""},
    };
    for (const auto& c : cases) {
        Engine engine(options(assets.path()));
        ASSERT_TRUE(engine.load_scene_now("Running"));
        std::shared_ptr<SceneLoadOperation> load = engine.load_scene_async(c.scene);
        for (int i = 0; i < 20 && !load->is_done(); ++i) engine.tick(1 / 60.0f);
        EXPECT_TRUE(load->is_done()) << c.scene;
        EXPECT_THAT(load->error(), ::testing::HasSubstr(c.error));
        EXPECT_EQ(engine.log().count(LogLevel::error), 1u) << c.scene;
        EXPECT_EQ(engine.scene_name(), "Running") << c.scene;
        EXPECT_NE(engine.find("Here"), nullptr) << c.scene;
        EXPECT_TRUE(engine.world().staging().transform().children().empty()) << c.scene;
    }
    // An engine that goes while a load is still being built frees what the load made.
    Engine engine(options(assets.path()));
    engine.load_scene_async("Running");
    engine.load_scene_async("Broken");
    // Nothing is asserted after this: one tick leaves loads unfinished, and the engine is
    // destroyed at the end of the test with them pending.
    engine.tick(1 / 60.0f);
}

TEST(AsyncSceneLoads, AChainNestedTwentyThousandDeepIsBuiltOverFrames) {
    // Deep enough that recursing once per level, in reading, building or freeing, could exhaust
    // the stack.
    constexpr int depth = 20000;
    // Opens depth objects, puts the leaf in the innermost and closes them again; the last "]}"
    // ends the objects list. It loops instead of recursing for the same reason.
    const auto chain = [&](const std::string& leaf) {
        std::string text = R"({"objects": [)";
        for (int i = 0; i < depth; ++i) text += R"({"name": "n", "children": [)";
        text += leaf;
        for (int i = 0; i < depth; ++i) text += "]}";
        return text + "]}";
    };
    testing::TempAssets assets({"Running", "Deep", "DeepBroken"});
    assets.write("scenes/Running.json", R"({"objects": [{"name": "Here"}]})");
    assets.write("scenes/Deep.json", chain(R"({"name": "leaf"})"));
    // The error is in the leaf, so it is met only below all 20,000 parents.
    assets.write("scenes/DeepBroken.json", chain(R"({"name": "leaf", "scale": 0})"));
    for (const char* scene : {"Deep", "DeepBroken"}) {
        Engine engine(options(assets.path()));
        ASSERT_TRUE(engine.load_scene_now("Running"));
        std::shared_ptr<SceneLoadOperation> load = engine.load_scene_async(scene);
        int frames = 0;
        for (; frames < 400 && !load->is_done(); ++frames) engine.tick(1 / 60.0f);
        ASSERT_TRUE(load->is_done()) << scene;
        if (std::string(scene) == "DeepBroken") {
            EXPECT_THAT(load->error(), ::testing::HasSubstr("n/n/leaf: scale"));
            EXPECT_EQ(engine.scene_name(), "Running");
            EXPECT_TRUE(engine.world().staging().transform().children().empty());
            continue;
        }
        EXPECT_EQ(load->error(), "");
        // 20000 / 200 = 100, so the load must spread over more than 100 frames, while the loop
        // allows it 400.
        EXPECT_GT(frames, depth / 200) << "a few hundred objects a frame";
        int count = 0;
        engine.visit([&](GameObject&) { return ++count, true; });
        // The chain plus its leaf, 20,001 objects. The exact count also shows that the old scene's
        // object is gone.
        EXPECT_EQ(count, depth + 1);
    }
}

}  // namespace
}  // namespace qx
