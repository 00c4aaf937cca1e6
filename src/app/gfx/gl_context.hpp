#pragma once
// An SDL2 window with an OpenGL ES 3.0 context, or the same context with no display at all
// (SDL's offscreen video driver over EGL), for tests, screenshots and benchmarks.
#include <memory>
#include <string>

#include <glm/vec2.hpp>

struct SDL_Window;

namespace qx::gfx {

struct ContextOptions {
    bool offscreen = false;
    std::string title = "Quorlex";
    glm::ivec2 size{1280, 720};  // window size in screen units; ignored offscreen
};

class GlContext {
public:
    // nullptr with the reason in error when no GLES 3.0 context can be had.
    static std::unique_ptr<GlContext> create(const ContextOptions& options, std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool offscreen() const { return offscreen_; }
    SDL_Window* window() const { return window_; }
    // Pixels of the window's drawable (they follow resizes and rotation).
    glm::ivec2 drawable_size() const;
    void make_current();
    void swap();  // shows the back buffer; nothing offscreen

private:
    GlContext() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;
};

}  // namespace qx::gfx
