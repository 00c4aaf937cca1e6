/*
 * Draws the running scene once into an offscreen GL context and saves the pixels as a PNG. The
 * scene renderer builds a frame, uploading meshes and pictures through the two callbacks; the GPU
 * renderer draws that frame and reads it back. The context is shared by later calls in the
 * process, while both renderers are built anew for each picture.
 */
#include "app/shot.hpp"

#include "app/gfx/gl_context.hpp"
#include "app/gfx/renderer.hpp"
#include "platform/engine.hpp"

namespace qx {

GpuUploads uploads_to(gfx::Renderer& renderer) {
    return {[&renderer](const gfx::MeshData& m) { return renderer.add_mesh(m); },
            [&renderer](const gfx::Image& i) { return renderer.add_texture(i); }};
}

namespace {

gfx::GlContext* offscreen_context(std::string& error) {
    // Creation runs once, so a failure is not retried: later calls get the same null and the same
    // reason.
    static std::string why;
    // Kept to the end of the process: closing the context unloads the GL driver, whose own
    // allocations the leak checker would then report as ours.
    static gfx::GlContext* const context = gfx::GlContext::create({.offscreen = true}, why).release();
    error = why;
    return context;
}

}  // namespace

bool write_scene_shot(Engine& engine, glm::ivec2 size, const std::string& png, std::string& error) {
    gfx::GlContext* context = offscreen_context(error);
    if (!context) {
        error = "cannot draw offscreen here: " + error;
        return false;
    }
    context->make_current();
    gfx::Image image;
    try {
        // Declared before the scene renderer, whose upload callbacks refer to it, so that it is
        // destroyed after it.
        gfx::Renderer renderer(engine.log(), {.offscreen = true});
        SceneRenderer scene(engine, engine.log(), uploads_to(renderer));
        gfx::Frame frame;
        scene.build(frame);
        renderer.draw(frame, size);
        image = renderer.read_pixels();
    } catch (const std::exception& e) {
        error = std::string("cannot draw: ") + e.what();
        return false;
    }
    if (image.empty()) {
        error = "the GPU drew no " + std::to_string(size.x) + "x" + std::to_string(size.y) + " picture";
        return false;
    }
    return gfx::write_png(png, image, &error);
}

}  // namespace qx
