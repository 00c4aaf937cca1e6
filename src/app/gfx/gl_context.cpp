/*
 * Opens an SDL window with an OpenGL ES 3 context and closes both again. create() goes through
 * video start, attributes, window, context and version check in that order, and returns null with
 * a message at the first failure. Offscreen, a small hidden window holds the context, and swap()
 * does nothing.
 */
#include "app/gfx/gl_context.hpp"

#include <cstring>

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

namespace qx::gfx {

std::unique_ptr<GlContext> GlContext::create(const ContextOptions& options, std::string& error) {
    // The offscreen driver needs no X server; it only wins when video is not already up.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int init = SDL_InitSubSystem(SDL_INIT_VIDEO);
    // The hint matters only while video starts. Resetting it keeps a later start from being forced
    // onto the offscreen driver.
    if (options.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (init != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // From here the object owns the video subsystem, so each early return below cleans up through
    // the destructor. The constructor is private, which rules out std::make_unique.
    std::unique_ptr<GlContext> ctx(new GlContext);
    ctx->offscreen_ = options.offscreen;

    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, options.offscreen ? 0 : 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight Portrait PortraitUpsideDown");

    // Offscreen drawing goes to the renderer's own framebuffer; the window only carries the context.
    const Uint32 flags = SDL_WINDOW_OPENGL |
                         (options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    const glm::ivec2 size = options.offscreen ? glm::ivec2(16, 16) : options.size;
    ctx->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x,
                                    size.y, flags);
    if (!ctx->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    ctx->context_ = SDL_GL_CreateContext(ctx->window_);
    if (!ctx->context_) {
        error = std::string("cannot create an OpenGL ES 3.0 context: ") + SDL_GetError();
        return nullptr;
    }
    // Creating the context also made it current, which glGetString needs. The 12 characters
    // compared accept 3.0 and 3.2 alike but refuse "OpenGL ES 2.0".
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    if (!version || std::strncmp(version, "OpenGL ES 3.", 12) != 0) {
        error = std::string("the context is not OpenGL ES 3: ") + (version ? version : "no version");
        return nullptr;
    }
    // Ties swaps to the display's refresh; offscreen has no display to wait for.
    if (!options.offscreen) SDL_GL_SetSwapInterval(1);
    return ctx;
}

// Also runs on a half-built object, hence the null tests. The context goes before its window. SDL
// counts subsystem starts, so this gives back only the one made in create().
GlContext::~GlContext() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On a high-DPI display this can be larger than the window size asked for, which is in screen
// units.
glm::ivec2 GlContext::drawable_size() const {
    glm::ivec2 size{0};
    SDL_GL_GetDrawableSize(window_, &size.x, &size.y);
    return size;
}

void GlContext::make_current() { SDL_GL_MakeCurrent(window_, context_); }

void GlContext::swap() {
    if (!offscreen_) SDL_GL_SwapWindow(window_);
}

}  // namespace qx::gfx
