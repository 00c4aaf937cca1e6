// A prefab file, placed by a scene and copied again while the scene runs.
#include "fuzz_support.hpp"
#include "platform/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const qx::fuzz::Assets& assets = qx::fuzz::Assets::get();
    assets.write("prefabs/Fuzz.json", data, size);
    assets.write("scenes/Fuzz.json", R"({"objects": [{"name": "Placed", "prefab": "Fuzz"}]})");
    auto engine = qx::fuzz::make_engine();
    std::string error;
    if (!engine->load_scene_now("Fuzz", &error)) return 0;
    qx::fuzz::run_frames(*engine, 2);
    if (qx::GameObject* prefab = engine->prefab("Fuzz")) {
        engine->instantiate(*prefab, glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
        qx::fuzz::run_frames(*engine, 2);
    }
    return 0;
}
