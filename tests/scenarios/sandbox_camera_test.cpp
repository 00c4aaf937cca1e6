// The Sandbox's chase camera through a lap of the loop: the locomotive stays in the picture and
// large enough to read, in landscape and in portrait.
#include "app/script.hpp"
#include "platform/camera.hpp"
#include "platform/input/input.hpp"
#include "test_world.hpp"

namespace qx {
namespace {

// What lap gathers while the train drives. The smallest size starts at a huge value so that the
// first sample replaces it.
struct SeenInLap {
    int samples = 0, on_screen = 0;
    float smallest = 1e9f;  // the shorter side of the locomotive's box on screen, in pixels
};

// Runs the scene inside the test with fixed steps of 1/60 s, so the result does not depend on how
// fast the machine is.
SeenInLap lap(int width, int height) {
    testing::register_all_types();
    Engine engine;
    // Set before loading, so that the scene starts at the size under test.
    engine.system<Input>().inject_resize(width, height);
    EXPECT_TRUE(engine.load_scene_now("Sandbox"));
    Script script;
    std::string error;
    EXPECT_TRUE(script.parse(R"([{"at": 1, "click": "TrainComplete/BUTTONS/ButtonPlay"},
                                 {"at": 2, "slider": "TrainComplete/BUTTONS/Speed", "value": 8}])",
                             "script", error))
        << error;
    const Transform& loco = engine.find("TrainComplete/Train")->transform();
    SeenInLap seen;
    for (int f = 0; f < 60 * 40; ++f) {  // 40 s: round the loop and more
        // Steps that are due run before the tick, so their effect is part of the same frame.
        EXPECT_TRUE(script.run_due(engine, f / 60.0, error)) << error;
        engine.tick(1.0f / 60);
        // Skips the first 3 s, while the train is started and given its speed, then samples four
        // times a second: 148 samples from frame 180 to 2385.
        if (f < 60 * 3 || f % 15) continue;
        const Camera* cam = Camera::main(engine);
        if (!cam) {
            ADD_FAILURE() << "no main camera";
            break;
        }
        // An inside-out box, so that the first corner sets both ends.
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (int i = 0; i < 8; ++i) {
            // The three bits of i pick the sides of a box in the locomotive's own space. For i =
            // 5, bits 0 and 2 are set, giving (0.9, 0.5, 2.2).
            glm::vec3 corner{(i & 1) ? 0.9f : -0.9f, (i & 2) ? 2.3f : 0.5f, (i & 4) ? 2.2f : -2.2f};
            glm::vec3 s = cam->world_to_screen_point(loco.transform_point(corner));
            lo = glm::min(lo, glm::vec2(s));
            hi = glm::max(hi, glm::vec2(s));
        }
        ++seen.samples;
        const glm::vec2 centre = (lo + hi) * 0.5f;
        // Only the centre has to be in the picture; parts of the box may reach past the edge.
        if (centre.x > 0 && centre.x < width && centre.y > 0 && centre.y < height) ++seen.on_screen;
        seen.smallest = std::min(seen.smallest, std::min(hi.x - lo.x, hi.y - lo.y));
    }
    EXPECT_EQ(engine.log().count(LogLevel::error), 0u);
    return seen;
}

TEST(SandboxCamera, KeepsTheLocomotiveInViewAndReadableInBothOrientations) {
    for (auto [w, h] : {std::pair{1280, 720}, {720, 1280}}) {
        // Each orientation gets its own engine and a fresh drive.
        const SeenInLap s = lap(w, h);
        EXPECT_EQ(s.on_screen, s.samples) << w << "x" << h;
        EXPECT_GT(s.smallest, 40) << w << "x" << h << ": the locomotive at least 40 pixels across";
        ::testing::Test::RecordProperty("smallest_locomotive_px_" + std::to_string(w) + "x" + std::to_string(h),
                                        std::to_string(s.smallest));
    }
}

}  // namespace
}  // namespace qx
