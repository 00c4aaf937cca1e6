#include "app/gfx_test_support.hpp"

#include <filesystem>
#include <memory>

namespace qx::test {

gfx::GlContext* offscreen_context(std::string* why) {
    static std::string error;
    static const std::unique_ptr<gfx::GlContext> context = gfx::GlContext::create({.offscreen = true}, error);
    if (context) context->make_current();
    if (why) *why = error;
    return context.get();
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
