#include "app/gfx_test_support.hpp"

#include <filesystem>

namespace qx::test {

gfx::GlContext* offscreen_context(std::string* why) {
    static std::string error;
    // Kept to the end of the process: closing it would unload the GL driver before the
    // leak checker can name the driver's own allocations.
    static gfx::GlContext* const context = gfx::GlContext::create({.offscreen = true}, error).release();
    if (context) context->make_current();
    if (why) *why = error;
    return context;
}

std::string save_shot(const gfx::Image& image, const std::string& name) {
    namespace fs = std::filesystem;
    // Beside the test binary, which lives in the build folder however the tests are started.
    std::error_code ec;
    const fs::path dir = fs::read_symlink("/proc/self/exe", ec).parent_path() / "render_shots";
    fs::create_directories(dir, ec);
    const std::string path = (dir / (name + ".png")).string();
    std::string error;
    if (!gfx::write_png(path, image, &error)) {
        ADD_FAILURE() << error;
        return {};
    }
    return path;
}

}  // namespace qx::test
