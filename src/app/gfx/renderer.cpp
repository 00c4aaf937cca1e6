/*
 * Draws a Frame with OpenGL ES: sky, then mesh items, then billboards, then UI, either straight to
 * the target or through a scene buffer of its own when the frame asks for fewer pixels or for
 * multisampling. Meshes and textures are added beforehand and named by the ids handed back; draw
 * gathers per-instance data into reused vectors, uploads it and issues instanced calls. The passes
 * share GL state and the quad's vertex array, so each sets the state it depends on. A GL context
 * must be current for every step from construction to destruction, and read_pixels returns what
 * the last draw left.
 */
#include "app/gfx/renderer.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/gfx/shaders.hpp"

namespace qx::gfx {

namespace {

// Texts left out of this many frames lose their texture; a changing counter would
// otherwise grow the cache without end.
constexpr std::uint64_t text_keep_frames = 60;

// With a buffer bound, GL takes the pointer argument of glVertexAttribPointer as a byte offset
// into that buffer, hence the cast from a plain number.
const void* byte_offset(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Needs the vertex array and the instance buffer bound beforehand, because glVertexAttribPointer
// records the buffer bound to GL_ARRAY_BUFFER at the time of the call. The divisor of 1 makes the
// attribute advance once per instance instead of once per vertex.
void instance_attribute(GLuint location, GLint components, GLsizei stride, std::size_t offset) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, byte_offset(offset));
    glVertexAttribDivisor(location, 1);
}

// The texture has a single level, so the minifying filter must be one without mipmaps; GL's
// default filter expects them and would leave the texture incomplete. The new texture stays bound
// to the active unit on return.
GLuint make_texture(int width, int height, const void* rgba) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows are tightly packed, so GL must not assume padding between them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return texture;
}

// Replaces the buffer's whole storage instead of writing into it, so draws still using last
// frame's contents are not disturbed. The buffer stays bound to GL_ARRAY_BUFFER.
template <typename T>
void upload(GLuint buffer, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

}  // namespace

// The rasteriser takes its fonts from options_, not from the parameter, which has been moved from
// by then. This relies on options_ being declared before text_raster_, as members are initialised
// in order of declaration.
Renderer::Renderer(Log& log, RendererOptions options)
    : log_(log), options_(std::move(options)), text_raster_(options_.font_paths) {
    for (int i = 0; i < shader_count; ++i) {
        const auto shader = static_cast<Shader>(i);
        MeshProgram& p = mesh_programs_[i];
        p.id = build_program(shader_name(shader), mesh_shader_source(shader));
        // A uniform that a shader does not use gets location -1, and GL silently ignores values
        // set there. That is why draw_items can set the same five uniforms for every mesh program
        // without asking which it has.
        p.view_proj = glGetUniformLocation(p.id, "u_view_proj");
        p.camera_pos = glGetUniformLocation(p.id, "u_camera_pos");
        p.sun_dir = glGetUniformLocation(p.id, "u_sun_dir");
        p.sun_color = glGetUniformLocation(p.id, "u_sun_color");
        p.ambient = glGetUniformLocation(p.id, "u_ambient");
    }
    sky_program_ = build_program("sky", sky_shader_source());
    sky_inverse_ = glGetUniformLocation(sky_program_, "u_inverse_view_proj");
    sky_top_ = glGetUniformLocation(sky_program_, "u_top");
    sky_horizon_ = glGetUniformLocation(sky_program_, "u_horizon");
    billboard_program_ = build_program("billboard", billboard_shader_source());
    billboard_view_proj_ = glGetUniformLocation(billboard_program_, "u_view_proj");
    billboard_right_ = glGetUniformLocation(billboard_program_, "u_camera_right");
    billboard_up_ = glGetUniformLocation(billboard_program_, "u_camera_up");
    ui_program_ = build_program("ui", ui_shader_source());
    ui_screen_ = glGetUniformLocation(ui_program_, "u_screen");
    ui_texture_ = glGetUniformLocation(ui_program_, "u_texture");

    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Stands in for a picture when a UI quad has none, so plain and textured quads share one
    // program and one batch path.
    white_texture_ = make_texture(1, 1, white);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_size_);
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples_);

    glGenBuffers(1, &item_instances_);
    glGenBuffers(1, &billboard_instances_);
    glGenBuffers(1, &ui_instances_);
    glGenVertexArrays(1, &empty_vao_);

    // One unit quad, as a strip, for billboards and UI.
    const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
    glGenVertexArrays(1, &quad_vao_);
    glBindVertexArray(quad_vao_);
    glGenBuffers(1, &quad_vertices_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_vertices_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(attr_corner);
    glVertexAttribPointer(attr_corner, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glBindVertexArray(0);
}

// GL ignores the name 0 in delete calls, so whatever was not created, such as the offscreen
// framebuffer of a windowed renderer or the texture of an empty text, needs no test here.
Renderer::~Renderer() {
    for (MeshProgram& p : mesh_programs_) glDeleteProgram(p.id);
    glDeleteProgram(sky_program_);
    glDeleteProgram(billboard_program_);
    glDeleteProgram(ui_program_);
    for (GpuMesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    }
    for (auto& [key, text] : texts_) glDeleteTextures(1, &text.texture);
    glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    glDeleteTextures(1, &white_texture_);
    const GLuint buffers[] = {quad_vertices_, item_instances_, billboard_instances_, ui_instances_};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {empty_vao_, quad_vao_};
    glDeleteVertexArrays(2, arrays);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_buffer_);
    glDeleteRenderbuffers(1, &depth_buffer_);
    release(scene_buffer_);
    release(resolve_buffer_);
}

// Clearing the struct matters as much as the deletes: prepare takes a non-zero framebuffer name as
// proof that the objects exist.
void Renderer::release(SceneBuffer& b) {
    glDeleteFramebuffers(1, &b.framebuffer);
    glDeleteRenderbuffers(1, &b.color);
    glDeleteRenderbuffers(1, &b.depth);
    b = {};
}

// Makes b a complete framebuffer of the given size and leaves it bound, rebuilding storage when
// size or samples change. The depth flag is not compared, so a buffer must be asked for with the
// same flag each time, as draw does: the scene buffer with depth, the resolve buffer without. On
// failure b is emptied and the next call starts afresh.
bool Renderer::prepare(SceneBuffer& b, glm::ivec2 size, int samples, bool depth) {
    if (b.framebuffer && b.size == size && b.samples == samples) {
        glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
        return true;
    }
    if (!b.framebuffer) {
        glGenFramebuffers(1, &b.framebuffer);
        glGenRenderbuffers(1, &b.color);
        if (depth) glGenRenderbuffers(1, &b.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, b.color);
    // Zero samples gives ordinary single-sample storage, so this one call serves both kinds of
    // buffer. The names are kept on a resize and only their storage is replaced.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
    if (depth) {
        glBindRenderbuffer(GL_RENDERBUFFER, b.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, size.x, size.y);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, b.framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, b.color);
    if (depth) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, b.depth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        warn_once("a scene buffer of " + std::to_string(size.x) + "x" + std::to_string(size.y) + " pixels and " +
                  std::to_string(samples) + " samples is incomplete; the scene is drawn plainly");
        release(b);
        return false;
    }
    // Recorded only once the framebuffer proved complete, so the shortcut at the top cannot accept
    // a buffer that failed.
    b.size = size;
    b.samples = samples;
    return true;
}

// The full text is the key, so a fault that returns every frame is logged once, while the same
// fault with other numbers, say another frame size, is logged again.
void Renderer::warn_once(const std::string& text) {
    if (warned_.insert(text).second) log_.warning(text);
}

// All checks come before the first GL object is made, so a throw leaves neither a leaked buffer
// nor a half-added mesh. Ids count from 0 and are positions in meshes_.
MeshId Renderer::add_mesh(const MeshData& mesh) {
    if (mesh.normals.size() != mesh.positions.size()) {
        throw std::invalid_argument("add_mesh: " + std::to_string(mesh.normals.size()) + " normals for " +
                                    std::to_string(mesh.positions.size()) + " positions");
    }
    if (mesh.indices.size() % 3 != 0) {
        throw std::invalid_argument("add_mesh: " + std::to_string(mesh.indices.size()) +
                                    " indices do not make whole triangles");
    }
    for (std::uint32_t index : mesh.indices) {
        // GL would read past the vertex buffer for such an index. With 4 vertices the highest
        // valid index is 3.
        if (index >= mesh.positions.size()) {
            throw std::invalid_argument("add_mesh: index " + std::to_string(index) + " is past the last of " +
                                        std::to_string(mesh.positions.size()) + " vertices");
        }
    }
    std::vector<float> interleaved;
    // Six floats per vertex, position then normal: vertex 2 starts at float 12, which is byte 48,
    // and its normal lies 12 bytes further on.
    interleaved.reserve(mesh.positions.size() * 6);
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const glm::vec3 p = mesh.positions[i], n = mesh.normals[i];
        interleaved.insert(interleaved.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    GpuMesh gpu;
    gpu.index_count = static_cast<GLsizei>(mesh.indices.size());
    glGenVertexArrays(1, &gpu.vao);
    glBindVertexArray(gpu.vao);
    glGenBuffers(1, &gpu.vertices);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(interleaved.size() * sizeof(float)), interleaved.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(attr_position);
    glVertexAttribPointer(attr_position, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(attr_normal);
    glVertexAttribPointer(attr_normal, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), byte_offset(3 * sizeof(float)));
    glGenBuffers(1, &gpu.indices);
    // The element buffer binding belongs to the vertex array, so it must be made while gpu.vao is
    // bound; draw_items then gets the indices by binding the array alone.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);

    meshes_.push_back(gpu);
    // bounds_ runs parallel to meshes_, and the draw plan looks up both by the same MeshId, so the
    // two must grow together.
    bounds_.push_back({mesh.bounds().center(), mesh.bounding_radius()});
    return static_cast<MeshId>(meshes_.size() - 1);
}

TextureId Renderer::add_texture(const Image& image) {
    const std::uint8_t white[4] = {255, 255, 255, 255};
    // Torn means that the byte count does not fit the dimensions: a 2 by 2 image needs exactly 16
    // bytes. Passing fewer to GL would read past the end of the vector.
    const bool empty = image.empty() || image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4;
    if (empty) warn_once("add_texture: an empty or torn image becomes a white texel");
    textures_.push_back(empty ? make_texture(1, 1, white) : make_texture(image.width, image.height, image.rgba.data()));
    // The size after the push is the id, so the first texture is 1 and 0 is left to mean no
    // texture. draw_ui subtracts the 1 again.
    return static_cast<TextureId>(textures_.size());
}

// Binds the framebuffer that the finished picture ends up in: the window's, or offscreen one of
// this class, with storage remade when the size changes. On false nothing may be drawn; draw then
// leaves last_size_ at zero, which makes read_pixels return an empty image.
bool Renderer::bind_target(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0 || size.x > max_size_ || size.y > max_size_) {
        warn_once("cannot draw a frame of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                  " pixels (the limit is " + std::to_string(max_size_) + ")");
        return false;
    }
    if (!options_.offscreen) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return true;
    }
    if (framebuffer_ && framebuffer_size_ == size) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
        return true;
    }
    if (!framebuffer_) {
        glGenFramebuffers(1, &framebuffer_);
        glGenRenderbuffers(1, &color_buffer_);
        glGenRenderbuffers(1, &depth_buffer_);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, color_buffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_buffer_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_buffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_buffer_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        warn_once("the offscreen framebuffer of " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                  " pixels is incomplete");
        // No accepted size equals zero by zero, so the next call builds the storage again instead
        // of trusting this one.
        framebuffer_size_ = {0, 0};
        return false;
    }
    framebuffer_size_ = size;
    return true;
}

// Runs one whole frame. The scene passes may go to a smaller or multisampled buffer, which is then
// copied to the target; the UI is drawn after that copy, at the target's full resolution, so text
// stays sharp at a low scale.
void Renderer::draw(const Frame& frame, glm::ivec2 size) {
    stats_ = {};
    ++frame_number_;
    last_size_ = {0, 0};
    if (!bind_target(size)) return;
    last_size_ = size;
    const GLuint target = options_.offscreen ? framebuffer_ : 0;

    // The quality's resolution and samples; the plain path when it asks for neither.
    const float scale = std::isfinite(frame.resolution_scale) ? std::clamp(frame.resolution_scale, 0.25f, 1.0f) : 1.0f;
    // A request for 8 samples where the driver offers 4 gives 4; a request of 1 or less gives 0,
    // meaning no multisampling.
    const int samples = frame.antialiasing > 1 ? std::min(frame.antialiasing, static_cast<int>(max_samples_)) : 0;
    // At scale 0.5 a target of 1280 by 720 gives a scene of 640 by 360. The lower bound of one
    // pixel keeps a tiny target from rounding to an empty buffer.
    glm::ivec2 scene = glm::max(glm::ivec2(glm::round(glm::vec2(size) * scale)), glm::ivec2(1));
    bool own = samples > 1 || scene != size;
    // Both buffers must be ready before the detour is taken. If either fails, the scene falls back
    // to the target at full size, so a frame still appears.
    if (own && !(prepare(scene_buffer_, scene, samples > 1 ? samples : 0, true) &&
                 (samples <= 1 || prepare(resolve_buffer_, scene, 0, false)))) {
        own = false;
    }
    if (!own) scene = size;
    glBindFramebuffer(GL_FRAMEBUFFER, own ? scene_buffer_.framebuffer : target);
    stats_.scene_size = scene;
    stats_.samples = own && samples > 1 ? samples : 0;

    glViewport(0, 0, scene.x, scene.y);
    glDisable(GL_DITHER);
    // glClear obeys the depth mask, and the billboard and UI passes of the previous frame leave it
    // off. Without this line the old depth values would survive and hide new items.
    glDepthMask(GL_TRUE);
    glClearColor(frame.sky_horizon.x, frame.sky_horizon.y, frame.sky_horizon.z, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    // The aspect ratio comes from the target, not from the scene buffer, whose rounded size can
    // differ slightly in shape; the final copy stretches it back.
    const glm::mat4 projection = frame.camera.projection(static_cast<float>(size.x) / static_cast<float>(size.y));
    const glm::mat4 view_proj = projection * frame.camera.view;
    draw_sky(frame, view_proj);
    draw_items(frame, frame.camera.view, projection);
    draw_billboards(frame, view_proj);
    if (own) {
        GLuint from = scene_buffer_.framebuffer;
        if (samples > 1) {
            // Samples resolve only between buffers of one size, so first into the plain copy.
            glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_buffer_.framebuffer);
            glBlitFramebuffer(0, 0, scene.x, scene.y, 0, 0, scene.x, scene.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            from = resolve_buffer_.framebuffer;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
        // Equal sizes are copied pixel for pixel; otherwise linear filtering smooths the
        // enlargement. Only colour is copied, which is enough since the UI does not test depth.
        glBlitFramebuffer(0, 0, scene.x, scene.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT,
                          scene == size ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, size.x, size.y);
    }
    draw_ui(frame, size);
    glBindVertexArray(0);
    // Runs after the UI pass, so the texts just drawn carry the current frame number and cannot be
    // dropped.
    evict_texts();
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        warn_once("OpenGL reported error " + std::to_string(e) + " while drawing");
    }
}

// For alpha, an opaque target stays at 1: a source of 0.25 gives 0.25 + 1 * 0.75 = 1.
void Renderer::set_blending(bool on) {
    if (on) {
        glEnable(GL_BLEND);
        // The target's alpha stays opaque, so screenshots do not turn see-through.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glDisable(GL_BLEND);
    }
}

void Renderer::draw_sky(const Frame& frame, const glm::mat4& view_proj) {
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    set_blending(false);
    glUseProgram(sky_program_);
    // The inverse takes screen positions back into the world, from which a view direction can be
    // had.
    glUniformMatrix4fv(sky_inverse_, 1, GL_FALSE, glm::value_ptr(glm::inverse(view_proj)));
    glUniform3fv(sky_top_, 1, glm::value_ptr(frame.sky_top));
    glUniform3fv(sky_horizon_, 1, glm::value_ptr(frame.sky_horizon));
    // No vertex attributes are enabled in this array, so the shader has to produce the three
    // corners by itself.
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.draw_calls;
    stats_.triangles += 1;
}

// Lets build_draw_plan sort out what to draw, copies instance data in the order of the plan, then
// draws batch by batch. Because the data follows plan_.order, each batch is one unbroken slice
// given by first and count.
void Renderer::draw_items(const Frame& frame, const glm::mat4& view, const glm::mat4& projection) {
    build_draw_plan(frame.items, bounds_, view, projection, options_.batching, plan_);
    stats_.items_culled = static_cast<int>(plan_.culled);
    stats_.items_rejected = static_cast<int>(plan_.rejected.size());
    for (std::uint32_t index : plan_.rejected) {
        const DrawItem& item = frame.items[index];
        // The mesh id is tested first, so an item with both faults is reported for its unknown
        // mesh.
        if (item.mesh >= meshes_.size()) {
            warn_once("a draw item names unknown mesh " + std::to_string(item.mesh) + "; it is not drawn");
        } else {
            warn_once("a draw item of mesh " + std::to_string(item.mesh) +
                      " has a non-finite transform; it is not drawn");
        }
    }
    if (plan_.order.empty()) return;

    item_data_.clear();
    for (std::uint32_t index : plan_.order) {
        const DrawItem& item = frame.items[index];
        // The inverse transpose keeps normals perpendicular under uneven scaling: a model
        // stretched by 2 along x needs its normals scaled by 0.5 there.
        item_data_.push_back({item.model, glm::inverseTranspose(glm::mat3(item.model)), item.color});
    }
    upload(item_instances_, item_data_);

    const glm::mat4 view_proj = projection * view;
    const glm::vec3 camera = frame.camera.position();
    // Normalising a zero vector would give NaN and spoil the lighting, so a missing sun shines
    // from straight above.
    const glm::vec3 sun = glm::length(frame.sun_direction) > 0 ? glm::normalize(frame.sun_direction) : glm::vec3(0, 1, 0);
    bool uniforms_set[shader_count] = {};

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    constexpr GLsizei stride = sizeof(ItemInstance);
    for (const Batch& batch : plan_.batches) {
        const auto s = static_cast<std::size_t>(batch.shader);
        const MeshProgram& program = mesh_programs_[s];
        glUseProgram(program.id);
        // Uniform values stay with their program, so once per shader and pass is enough, however
        // often the batches switch between programs.
        if (!uniforms_set[s]) {
            uniforms_set[s] = true;
            glUniformMatrix4fv(program.view_proj, 1, GL_FALSE, glm::value_ptr(view_proj));
            glUniform3fv(program.camera_pos, 1, glm::value_ptr(camera));
            glUniform3fv(program.sun_dir, 1, glm::value_ptr(sun));
            glUniform3fv(program.sun_color, 1, glm::value_ptr(frame.sun_color));
            glUniform3fv(program.ambient, 1, glm::value_ptr(frame.ambient));
        }
        const bool blends = shader_blends(batch.shader);
        set_blending(blends);
        // Blended items are still tested against depth but do not write it, so they cannot hide
        // what is drawn behind them later. Solid items need writing switched on again, as the sky
        // pass turned it off.
        glDepthMask(blends ? GL_FALSE : GL_TRUE);

        const GpuMesh& mesh = meshes_[batch.mesh];
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, item_instances_);
        // GLES 3.0 has no base instance, so the instance attributes point at the batch's slice.
        const std::size_t base = batch.first * sizeof(ItemInstance);
        for (GLuint c = 0; c < 4; ++c) {
            // A matrix attribute takes one location per column, so the model matrix fills four, 16
            // bytes apart.
            instance_attribute(attr_model + c, 4, stride, base + offsetof(ItemInstance, model) + c * sizeof(glm::vec4));
        }
        for (GLuint c = 0; c < 3; ++c) {
            instance_attribute(attr_normal_matrix + c, 3, stride,
                               base + offsetof(ItemInstance, normal_matrix) + c * sizeof(glm::vec3));
        }
        instance_attribute(attr_color, 4, stride, base + offsetof(ItemInstance, color));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.count));
        ++stats_.draw_calls;
        stats_.triangles += static_cast<std::uint64_t>(mesh.index_count / 3) * batch.count;
        stats_.items_drawn += static_cast<int>(batch.count);
    }
    glDisable(GL_CULL_FACE);
}

// Draws all billboards in one call, farthest first, because blending gives the right picture only
// over what already lies behind.
void Renderer::draw_billboards(const Frame& frame, const glm::mat4& view_proj) {
    if (frame.billboards.empty()) return;
    const glm::mat4& view = frame.camera.view;
    billboard_order_.resize(frame.billboards.size());
    for (std::uint32_t i = 0; i < billboard_order_.size(); ++i) billboard_order_[i] = i;
    // The camera looks along negative z in view space, so the sign is turned: z of -10 becomes
    // depth 10 and is drawn before z of -3. Equal depths keep the order of the frame, which avoids
    // flicker.
    auto depth = [&](std::uint32_t i) { return -(view * glm::vec4(frame.billboards[i].position, 1.0f)).z; };
    std::stable_sort(billboard_order_.begin(), billboard_order_.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return depth(a) > depth(b); });
    billboard_data_.clear();
    for (std::uint32_t i : billboard_order_) {
        const Billboard& b = frame.billboards[i];
        billboard_data_.push_back({glm::vec4(b.position, b.size), b.color});
    }
    upload(billboard_instances_, billboard_data_);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    set_blending(true);
    glUseProgram(billboard_program_);
    glUniformMatrix4fv(billboard_view_proj_, 1, GL_FALSE, glm::value_ptr(view_proj));
    // These are the first two rows of the view matrix. For a pure rotation the inverse is the
    // transpose, so the rows are the camera's right and up in world space, which turn each quad
    // towards the viewer.
    const glm::vec3 right{view[0][0], view[1][0], view[2][0]}, up{view[0][1], view[1][1], view[2][1]};
    glUniform3fv(billboard_right_, 1, glm::value_ptr(right));
    glUniform3fv(billboard_up_, 1, glm::value_ptr(up));
    glBindVertexArray(quad_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, billboard_instances_);
    constexpr GLsizei stride = sizeof(BillboardInstance);
    instance_attribute(attr_quad_a, 4, stride, offsetof(BillboardInstance, position_size));
    instance_attribute(attr_quad_b, 4, stride, offsetof(BillboardInstance, color));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(billboard_data_.size()));
    // The UI pass uses the same vertex array with another buffer, so neither pass leaves its
    // instance attributes enabled for the other.
    glDisableVertexAttribArray(attr_quad_a);
    glDisableVertexAttribArray(attr_quad_b);
    ++stats_.draw_calls;
    stats_.triangles += 2 * billboard_data_.size();
}

// Returns the cached texture for a text, rasterising it on first use. Colour is not part of the
// key, so one string in two colours shares a texture. The key holds the requested size, not the
// fitted one, so a shrunken text is found again without repeating the fit.
const Renderer::CachedText& Renderer::text_texture(const UiText& text) {
    const int column = static_cast<int>(text.anchor) % 3;
    const auto align = static_cast<LineAlign>(column);
    // Out-of-range sizes reach the rasteriser, which names them.
    const int size_px = std::isfinite(text.size_px) ? static_cast<int>(std::lround(std::clamp(text.size_px, 0.0f, 4096.0f))) : 0;
    // Zero means no limit. A limit of 199.7 becomes 199, and a positive one below a pixel becomes
    // 1, so it is not mistaken for no limit.
    const int max_width = text.max_width_px > 0 && std::isfinite(text.max_width_px)
                              ? std::max(1, static_cast<int>(std::floor(text.max_width_px)))
                              : 0;
    TextKey key{text.utf8, size_px, align, max_width};
    auto found = texts_.find(key);
    if (found == texts_.end()) {
        ++stats_.texts_rasterized;
        Image image = text_raster_.render(text.utf8, size_px, align);
        // Too wide: smaller in proportion, then a pixel at a time for what hinting adds.
        for (int fit = size_px; max_width && image.width > max_width && fit > 1;) {
            const int scaled = static_cast<int>(static_cast<float>(fit) * static_cast<float>(max_width) / static_cast<float>(image.width));
            // The upper bound of fit - 1 makes every round smaller, so the loop ends. A size of 40
            // that comes out 500 wide against a limit of 300 goes to 24; if that is still 303
            // wide, the next try is 23. At size 1 the image is kept whatever its width.
            fit = std::clamp(scaled, 1, fit - 1);
            image = text_raster_.render(text.utf8, fit, align);
        }
        for (std::string& problem : text_raster_.take_problems()) warn_once(problem);
        CachedText cached;
        if (!image.empty()) {
            cached.texture = make_texture(image.width, image.height, image.rgba.data());
            cached.size = {image.width, image.height};
        }
        // An empty image is stored as well, with texture 0, so a text that cannot be rasterised is
        // not tried again on each frame.
        found = texts_.emplace(std::move(key), cached).first;
    }
    found->second.last_frame = frame_number_;
    return found->second;
}

void Renderer::evict_texts() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A text last used in frame 100 is kept through frame 160 and dropped in frame 161.
        if (frame_number_ - it->second.last_frame > text_keep_frames) {
            glDeleteTextures(1, &it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

// Turns quads and texts into one instance list and draws it in runs of equal texture. Frame order
// is kept, since later elements must cover earlier ones, so equal textures are joined only when
// adjacent: plain, plain, text, plain makes three batches with counts 2, 1 and 1.
void Renderer::draw_ui(const Frame& frame, glm::ivec2 size) {
    if (frame.ui.empty()) return;
    ui_data_.clear();
    ui_batches_.clear();
    auto add = [&](GLuint texture, const UiInstance& instance) {
        if (ui_batches_.empty() || ui_batches_.back().texture != texture) {
            ui_batches_.push_back({texture, static_cast<std::uint32_t>(ui_data_.size()), 0});
        }
        ui_data_.push_back(instance);
        ++ui_batches_.back().count;
    };
    for (const UiItem& element : frame.ui) {
        if (const auto* quad = std::get_if<UiQuad>(&element)) {
            GLuint texture = white_texture_;
            if (quad->texture > textures_.size()) {
                warn_once("a UI quad names unknown texture " + std::to_string(quad->texture) + "; it is drawn plain");
            } else if (quad->texture > 0) {
                texture = textures_[quad->texture - 1];
            }
            add(texture, {quad->rect_px, quad->color, quad->uv_rect, quad->corner_radius_px});
        } else {
            const UiText& text = std::get<UiText>(element);
            const CachedText& cached = text_texture(text);
            if (!cached.texture) continue;
            const int column = static_cast<int>(text.anchor) % 3, row = static_cast<int>(text.anchor) / 3;
            // Whole pixels keep the glyphs as sharp as they were rasterised.
            const glm::vec2 origin = glm::round(text.pos_px - glm::vec2(cached.size) * glm::vec2(column, row) * 0.5f);
            add(cached.texture, {glm::vec4(origin, cached.size), text.color, {0, 0, 1, 1}, 0.0f});
        }
    }
    // Possible even with elements in the frame, when all of them are texts without an image.
    if (ui_data_.empty()) return;
    upload(ui_instances_, ui_data_);

    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    set_blending(true);
    glUseProgram(ui_program_);
    glUniform2f(ui_screen_, static_cast<float>(size.x), static_cast<float>(size.y));
    glUniform1i(ui_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(quad_vao_);
    glBindBuffer(GL_ARRAY_BUFFER, ui_instances_);
    constexpr GLsizei stride = sizeof(UiInstance);
    for (const UiBatch& batch : ui_batches_) {
        const std::size_t base = batch.first * sizeof(UiInstance);
        instance_attribute(attr_quad_a, 4, stride, base + offsetof(UiInstance, rect));
        instance_attribute(attr_quad_b, 4, stride, base + offsetof(UiInstance, color));
        instance_attribute(attr_quad_c, 4, stride, base + offsetof(UiInstance, uv_rect));
        instance_attribute(attr_quad_d, 1, stride, base + offsetof(UiInstance, radius));
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
        ++stats_.draw_calls;
        stats_.triangles += 2 * batch.count;
    }
    for (GLuint a : {attr_quad_a, attr_quad_b, attr_quad_c, attr_quad_d}) glDisableVertexAttribArray(a);
}

// With a window as target this must run before the buffers are swapped, as the back buffer's
// contents are undefined afterwards.
Image Renderer::read_pixels() const {
    if (last_size_.x <= 0 || last_size_.y <= 0) return {};
    Image raw(last_size_.x, last_size_.y);
    glBindFramebuffer(GL_FRAMEBUFFER, options_.offscreen ? framebuffer_ : 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, last_size_.x, last_size_.y, GL_RGBA, GL_UNSIGNED_BYTE, raw.rgba.data());
    // GL's rows run bottom to top.
    Image image(last_size_.x, last_size_.y);
    const std::size_t row = static_cast<std::size_t>(last_size_.x) * 4;
    for (int y = 0; y < last_size_.y; ++y) {
        // With 720 rows, image row 0 comes from raw row 719 and the last from raw row 0.
        std::copy_n(&raw.rgba[static_cast<std::size_t>(last_size_.y - 1 - y) * row], row, &image.rgba[y * row]);
    }
    return image;
}

}  // namespace qx::gfx
