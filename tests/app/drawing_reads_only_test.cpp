// Drawing reads the scene and never changes it: a run that draws every frame ends bit for bit
// where a run without drawing does, so `play` and `sim` cannot part ways.
#include <cstring>

#include "app/scene_renderer.hpp"
#include "app/script.hpp"
#include "platform/dump.hpp"
#include "platform/input/input.hpp"
#include "platform/physics/components.hpp"
#include "platform/reflection.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

struct SandboxRun {
    Engine engine;
    std::vector<Rigidbody*> bodies;

    explicit SandboxRun(bool draw) : engine((testing::register_all_types(), EngineOptions{})) {
        engine.system<Input>().inject_resize(1280, 720);
        EXPECT_TRUE(engine.load_scene_now("Sandbox"));
        Script script;
        std::string error;
        EXPECT_TRUE(script.parse(R"([
            {"at": 0.5, "call": "TrainComplete/Train:Driver.GogoStart"},
            {"at": 0.5, "call": "TrainComplete/BUTTONS:SwitchSender1.Switcher"},
            {"at": 1, "call": "TrainComplete/Train:Driver.SpeedSlider", "args": [8]}])", "script", error)) << error;
        gfx::MeshId next = 0;
        SceneRenderer renderer(engine, engine.log(), {[&](const gfx::MeshData&) { return next++; },
                                                      [](const gfx::Image&) { return gfx::TextureId(1); }});
        gfx::Frame frame;
        for (int f = 0; f < 4 * 60; ++f) {
            EXPECT_TRUE(script.run_due(engine, f / 60.0, error)) << error;
            engine.tick(1.0f / 60);
            if (draw) renderer.build(frame);
        }
        if (draw) {
            EXPECT_GT(renderer.stats().shadows, 0) << "the shadows' rays were cast";
        }
        bodies = engine.find_objects_of_type<Rigidbody>();
    }
};

bool same_bits(glm::vec3 a, glm::vec3 b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool same_bits(glm::quat a, glm::quat b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Drawing, LeavesEveryBodyWhereARunWithoutDrawingDoes) {
    SandboxRun plain(false);
    SandboxRun drawn(true);
    ASSERT_EQ(plain.bodies.size(), drawn.bodies.size());
    ASSERT_FALSE(plain.bodies.empty());
    for (std::size_t i = 0; i < plain.bodies.size(); ++i) {
        const Rigidbody& a = *plain.bodies[i];
        const Rigidbody& b = *drawn.bodies[i];
        EXPECT_TRUE(same_bits(a.position(), b.position())) << a.game_object().path();
        EXPECT_TRUE(same_bits(a.rotation(), b.rotation())) << a.game_object().path();
        EXPECT_TRUE(same_bits(a.transform().position(), b.transform().position())) << a.game_object().path();
    }
    // The whole state too, but for the log: the renderer's own warnings go there. Compared as
    // text, where a NaN equals itself.
    Json a = make_dump(plain.engine), b = make_dump(drawn.engine);
    a.erase("log");
    b.erase("log");
    EXPECT_EQ(a.dump(), b.dump()) << Json::diff(a, b).dump().substr(0, 2000);
}

}  // namespace
}  // namespace qx
