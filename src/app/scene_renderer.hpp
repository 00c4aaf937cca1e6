#pragma once
// The scene as the renderer sees it. Each frame builds a gfx::Frame from the main camera, the
// render settings, the first light, the mesh renderers (with blob shadows on the ground), the
// particles, the drawn track and roads, and the user interface. It needs no GL context: meshes
// and pictures reach the GPU through two callbacks, once each.
//
// The scene is left-handed (+z forward) and the renderer right-handed, so everything handed
// over is mirrored in z, the camera too: the picture is the same and faces keep their winding.
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/frame.hpp"
#include "platform/render/image.hpp"
#include "platform/render/mesh_data.hpp"
#include "platform/ui/draw_command.hpp"

namespace qx {

class Engine;
class GameObject;
class Log;
class MeshRenderer;
class Rail;
struct TypeInfo;

struct GpuUploads {
    std::function<gfx::MeshId(const gfx::MeshData&)> add_mesh;
    std::function<gfx::TextureId(const gfx::Image&)> add_texture;
};

struct SceneFrameStats {
    int renderers = 0;     // mesh renderers drawn
    int shadows = 0;       // blob shadows under them
    int track_items = 0;   // sleepers, rails, road strips and dashes
    int billboards = 0;
};

class SceneRenderer {
public:
    // Drawing only reads the scene: problems go to log, and nothing in engine changes.
    SceneRenderer(const Engine& engine, Log& log, GpuUploads uploads);

    // Fills frame for this moment of the scene, reusing its storage. Problems (a mesh asset, a
    // sky shader on a mesh, a missing picture) are logged once each.
    void build(gfx::Frame& frame);
    const SceneFrameStats& stats() const { return stats_; }

private:
    // A built-in solid: its shape, and its levels of detail once they have been drawn.
    struct MeshEntry {
        std::string name;
        gfx::Bounds bounds;
        float radius = 0;    // of the sphere around the bounds' centre that holds it
        bool round = false;  // has levels of detail; a flat-sided one is the same at each
        std::optional<gfx::MeshId> ids[gfx::mesh_details];
    };
    struct ShadowEntry {
        std::uint64_t stamp = 0;
        bool grounded = false;
        glm::mat4 model{1.0f};
        float alpha = 0;
        std::uint64_t seen = 0;
    };
    // A heightfield's mesh, made once for its heights.
    struct TerrainEntry {
        int columns = 0, rows = 0;
        float cell = 0;
        std::vector<float> heights;
        gfx::MeshId mesh = 0;
    };
    struct TrackEntry {
        std::uint64_t stamp = 0;
        std::string visual;
        std::vector<gfx::DrawItem> items;
        std::uint64_t seen = 0;
    };

    void add_renderer(MeshRenderer& r, gfx::Frame& frame);
    void add_shadow(MeshRenderer& r, const MeshEntry& mesh, gfx::Frame& frame);
    void add_track(Rail& rail, gfx::Frame& frame);
    // The mesh of the TerrainCollider on r's object, or none.
    std::optional<gfx::MeshId> terrain_mesh(const MeshRenderer& r);
    void build_track(const Rail& rail, TrackEntry& entry);
    void add_particles(gfx::Frame& frame);
    void add_ui(const std::vector<UiDrawCommand>& commands, gfx::Frame& frame);
    gfx::TextureId picture(const std::string& name);
    MeshEntry* mesh_entry(const std::string& name);
    gfx::MeshId mesh_id(MeshEntry& mesh, int detail = 0);
    // How many pixels across a sphere of that radius at that point is drawn.
    float pixels_across(glm::vec3 centre, float radius) const;
    void warn_once(const std::string& text);
    void forget_unseen();

    const Engine& engine_;
    Log& log_;
    GpuUploads uploads_;
    const TypeInfo* mesh_renderer_type_;
    const TypeInfo* rail_type_;
    const TypeInfo* light_type_;
    std::unordered_map<std::string, MeshEntry> meshes_;
    // This frame's view, for choosing levels of detail.
    glm::vec3 eye_{0.0f};
    float pixels_per_metre_ = 0;  // at a distance of 1 m, or at any distance when orthographic
    bool orthographic_ = false;
    std::unordered_map<std::string, gfx::TextureId> pictures_;
    std::unordered_map<std::int32_t, ShadowEntry> shadows_;
    std::unordered_map<std::int32_t, TrackEntry> tracks_;
    std::vector<TerrainEntry> terrains_;
    std::set<std::string> warned_;
    std::vector<UiDrawCommand> ui_commands_;
    std::vector<GameObject*> stack_;
    std::uint64_t frame_number_ = 0;
    bool shadows_on_ = true;       // of this frame's quality level
    float particle_share_ = 1.0f;
    SceneFrameStats stats_;
};

// The scene's left-handed pose as the renderer's right-handed one: the world mirrored in z.
glm::mat4 mirror_z(const glm::mat4& m);
glm::vec3 mirror_z(glm::vec3 v);

}  // namespace qx
