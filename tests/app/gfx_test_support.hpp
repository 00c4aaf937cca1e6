#pragma once
// Shared pieces of the renderer tests: one offscreen context for the whole run, and a place
// under the build folder where frames are saved as PNG for people to look at.
#include <string>

#include <gtest/gtest.h>

#include "app/gfx/gl_context.hpp"
#include "platform/render/image.hpp"

namespace qx::test {

// The process-wide offscreen context, or null with the reason in *why.
gfx::GlContext* offscreen_context(std::string* why);

// Writes image to <build dir>/render_shots/<name>.png and returns the path ("" on failure,
// with a test failure saying why).
std::string save_shot(const gfx::Image& image, const std::string& name);

// Skips the calling test, saying why, when this machine cannot make any GL context.
#define QX_REQUIRE_GL()                                                          \
    do {                                                                          \
        std::string qx_why;                                                       \
        if (!::qx::test::offscreen_context(&qx_why)) GTEST_SKIP() << "no OpenGL ES 3.0 context: " << qx_why; \
    } while (0)

}  // namespace qx::test
