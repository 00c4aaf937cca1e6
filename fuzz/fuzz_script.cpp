// An input script against the Sandbox: it is refused with a message, or its steps run in
// order, one frame apart, until one cannot be carried out.
#include "app/script.hpp"
#include "fuzz_support.hpp"
#include "platform/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qx::Script script;
    std::string error;
    if (!script.parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.json", error)) return 0;
    auto engine = qx::fuzz::make_engine();
    if (!engine->load_scene_now("Sandbox", &error)) return 0;
    // Time runs only as far as each step's turn, so a step far in the future costs no frames.
    for (const qx::ScriptStep& step : script.steps()) {
        if (!script.run_due(*engine, step.at, error)) break;
        engine->tick(1.0f / 60);
    }
    return 0;
}
