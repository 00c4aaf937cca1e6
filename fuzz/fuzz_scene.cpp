// A scene file as a level author could write it: it loads, or is refused with a message; a
// scene that loads runs its first frames. Never a crash, a hang or a leak.
#include "fuzz_support.hpp"
#include "platform/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qx::fuzz::Assets::get().write("scenes/Fuzz.json", data, size);
    auto engine = qx::fuzz::make_engine();
    std::string error;
    if (engine->load_scene_now("Fuzz", &error)) qx::fuzz::run_frames(*engine);
    return 0;
}
