#pragma once
// Draws a Frame with OpenGL ES 3.0: sky gradient, opaque meshes in instanced batches, blended
// meshes back to front, soft billboards, then the UI in order. Needs a current context (see
// GlContext); offscreen it draws into its own framebuffer, otherwise into the window.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/mat3x3.hpp>

#include "app/gfx/text_raster.hpp"
#include "platform/log.hpp"
#include "platform/render/draw_plan.hpp"
#include "platform/render/frame.hpp"
#include "platform/render/image.hpp"
#include "platform/render/mesh_data.hpp"

namespace qx::gfx {

struct FrameStats {
    int draw_calls = 0;
    std::uint64_t triangles = 0;
    int items_drawn = 0;
    int items_culled = 0;
    int items_rejected = 0;  // unknown mesh or broken transform
    int texts_rasterized = 0;  // texts not found in the cache this frame
    glm::ivec2 scene_size{0};  // the 3D scene's resolution
    int samples = 0;           // per pixel of the scene; 0: not multisampled
};

struct RendererOptions {
    bool offscreen = false;
    bool batching = true;
    std::vector<std::string> font_paths = default_font_paths();
};

class Renderer {
public:
    // Throws std::runtime_error when a program does not build (a fault of ours, not the
    // player's). Problems while drawing go to log as warnings, each said once.
    explicit Renderer(Log& log, RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Throws std::invalid_argument for normals that do not match the positions or indices
    // past the last vertex.
    MeshId add_mesh(const MeshData& mesh);
    TextureId add_texture(const Image& image);  // RGBA8; an empty image gives a white texel

    void set_batching(bool on) { options_.batching = on; }
    // Draws at size_px (the window's drawable size, or any size offscreen).
    void draw(const Frame& frame, glm::ivec2 size_px);
    const FrameStats& stats() const { return stats_; }
    // The last frame drawn, rows top to bottom.
    Image read_pixels() const;
    std::size_t cached_texts() const { return texts_.size(); }

private:
    struct GpuMesh {
        GLuint vao = 0, vertices = 0, indices = 0;
        GLsizei index_count = 0;
    };
    struct MeshProgram {
        GLuint id = 0;
        GLint view_proj = -1, camera_pos = -1, sun_dir = -1, sun_color = -1, ambient = -1;
    };
    struct TextKey {
        std::string text;
        int size_px;
        LineAlign align;
        int max_width_px;
        auto operator<=>(const TextKey&) const = default;
    };
    struct CachedText {
        GLuint texture = 0;  // 0 when the text draws nothing
        glm::ivec2 size{0};
        std::uint64_t last_frame = 0;
    };

    void warn_once(const std::string& text);
    bool bind_target(glm::ivec2 size);
    void draw_sky(const Frame& frame, const glm::mat4& view_proj);
    void draw_items(const Frame& frame, const glm::mat4& view, const glm::mat4& projection);
    void draw_billboards(const Frame& frame, const glm::mat4& view_proj);
    void draw_ui(const Frame& frame, glm::ivec2 size);
    const CachedText& text_texture(const UiText& text);
    void evict_texts();
    void set_blending(bool on);

    Log& log_;
    RendererOptions options_;
    TextRasterizer text_raster_;
    std::set<std::string> warned_;
    FrameStats stats_;
    std::uint64_t frame_number_ = 0;
    glm::ivec2 last_size_{0};
    GLint max_size_ = 0;

    MeshProgram mesh_programs_[shader_count];
    GLuint sky_program_ = 0, billboard_program_ = 0, ui_program_ = 0;
    GLint sky_inverse_ = -1, sky_top_ = -1, sky_horizon_ = -1;
    GLint billboard_view_proj_ = -1, billboard_right_ = -1, billboard_up_ = -1;
    GLint ui_screen_ = -1, ui_texture_ = -1;

    std::vector<GpuMesh> meshes_;
    std::vector<MeshBounds> bounds_;
    std::vector<GLuint> textures_;  // TextureId n is textures_[n - 1]
    std::map<TextKey, CachedText> texts_;
    GLuint white_texture_ = 0;
    GLuint empty_vao_ = 0, quad_vao_ = 0, quad_vertices_ = 0;
    GLuint item_instances_ = 0, billboard_instances_ = 0, ui_instances_ = 0;
    GLuint framebuffer_ = 0, color_buffer_ = 0, depth_buffer_ = 0;
    glm::ivec2 framebuffer_size_{0};
    // The scene at its quality's resolution and samples, and the single-sample copy that a
    // multisampled one resolves into before it is scaled onto the target.
    struct SceneBuffer {
        GLuint framebuffer = 0, color = 0, depth = 0;
        glm::ivec2 size{0};
        int samples = -1;
    };
    bool prepare(SceneBuffer& b, glm::ivec2 size, int samples, bool depth);
    void release(SceneBuffer& b);
    SceneBuffer scene_buffer_, resolve_buffer_;
    GLint max_samples_ = 0;

    struct ItemInstance {
        glm::mat4 model;
        glm::mat3 normal_matrix;
        glm::vec4 color;
    };
    struct BillboardInstance {
        glm::vec4 position_size;
        glm::vec4 color;
    };
    struct UiInstance {
        glm::vec4 rect;
        glm::vec4 color;
        glm::vec4 uv_rect;
        float radius;
    };
    struct UiBatch {
        GLuint texture;
        std::uint32_t first, count;
    };

    DrawPlan plan_;
    std::vector<ItemInstance> item_data_;
    std::vector<BillboardInstance> billboard_data_;
    std::vector<std::uint32_t> billboard_order_;
    std::vector<UiInstance> ui_data_;
    std::vector<UiBatch> ui_batches_;
};

}  // namespace qx::gfx
