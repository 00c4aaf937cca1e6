#include "app/scene_renderer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtx/quaternion.hpp>

#include "app/picture.hpp"
#include "platform/asset_file.hpp"
#include "platform/camera.hpp"
#include "platform/engine.hpp"
#include "platform/scene_manager.hpp"
#include "platform/gui/gui.hpp"
#include "platform/input/input.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/render/render_settings.hpp"
#include "platform/ui/ui_system.hpp"

namespace qx {

namespace {

// Track and road, in metres.
constexpr float sleeper_spacing = 0.6f;
constexpr glm::vec3 sleeper_size{2.2f, 0.1f, 0.24f};  // across, high, along
constexpr float rail_gauge = 1.435f;                   // between the two rails' centres
constexpr glm::vec2 rail_size{0.08f, 0.12f};           // wide, high
constexpr float road_width = 3.2f;
constexpr float road_thickness = 0.04f;
constexpr float dash_period = 2.0f;
constexpr glm::vec3 dash_size{0.16f, 0.01f, 0.9f};
constexpr glm::vec4 road_color = gfx::rgb_hex(0x8D939C);
constexpr glm::vec4 dash_color = gfx::rgb_hex(0xFFFFFF);

// Blob shadows: darkest right under the object, lighter as it rises.
constexpr float shadow_alpha = 0.55f;
constexpr float shadow_fade_height = 6.0f;
// The disc fades from its middle out, so it is drawn wider than the object, by this much and
// a margin all round, in metres, that keeps narrow things' shadows visible beside them.
constexpr float shadow_spread = 1.3f;
constexpr float shadow_margin = 1.3f;
constexpr float shadow_lift = 0.02f;   // above the ground, against depth fighting
// A raised object's shadow also lies over the track under it: the disc rises towards the
// rails' tops, half the object's height at most.
constexpr float shadow_lift_most = sleeper_size.y + rail_size.y + 0.02f;
constexpr float shadow_max_drop = 200.0f;
// The blob has faded to below half a colour step by 0.488 of the radius, inside the 16-sided
// disc's edges (0.49), so its corners never show and half the triangles of the round disc go.
constexpr int shadow_disc_detail = 1;

// One point of a polyline, by distance along it.
struct PathPoint {
    glm::vec3 position;
    glm::vec3 tangent;
};

// Needs at least two points: segments and at count on one segment existing, and build_track checks
// this before constructing one.
class Polyline {
public:
    explicit Polyline(std::vector<glm::vec3> points) : points_(std::move(points)) {
        ends_.push_back(0);
        for (std::size_t i = 1; i < points_.size(); ++i) ends_.push_back(ends_.back() + glm::length(points_[i] - points_[i - 1]));
    }
    float length() const { return ends_.back(); }
    std::size_t segments() const { return points_.size() - 1; }
    glm::vec3 start(std::size_t i) const { return points_[i]; }
    glm::vec3 end(std::size_t i) const { return points_[i + 1]; }
    // Distances past the end clamp to the last point, and zero-length segments are stepped over
    // while a later one exists. With points at distances 0, 10 and 25, s = 16 lands in the second
    // segment at (16 - 10) / 15 = 0.4 of its length.
    PathPoint at(float s) const {
        std::size_t i = 0;
        while (i + 1 < segments() && ends_[i + 1] < s) ++i;
        while (i + 1 < segments() && ends_[i + 1] - ends_[i] <= 0) ++i;
        const float span = ends_[i + 1] - ends_[i];
        const float f = span > 0 ? std::clamp((s - ends_[i]) / span, 0.0f, 1.0f) : 0.0f;
        return {glm::mix(points_[i], points_[i + 1], f), span > 0 ? (points_[i + 1] - points_[i]) / span : glm::vec3(0, 0, 1)};
    }

private:
    std::vector<glm::vec3> points_;
    std::vector<float> ends_;  // distance along the line at each point
};

// Right, up and along for a piece lying along tangent.
struct Basis {
    glm::vec3 right, up, along;
};

// The tangent must not be zero, since it is normalized. Right is taken from world up, so pieces
// stay level across; a vertical tangent gives no such direction and falls back to the x axis.
Basis basis_along(glm::vec3 tangent) {
    const glm::vec3 along = glm::normalize(tangent);
    glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), along);
    right = glm::length(right) > 1e-4f ? glm::normalize(right) : glm::vec3(1, 0, 0);
    return {right, glm::cross(along, right), along};
}

glm::mat4 box_model(const Basis& b, glm::vec3 centre, glm::vec3 size) {
    return {glm::vec4(b.right * size.x, 0), glm::vec4(b.up * size.y, 0), glm::vec4(b.along * size.z, 0), glm::vec4(centre, 1)};
}

gfx::Camera view_of(const Camera& camera) {
    gfx::Camera out;
    out.view = mirror_z(camera.view_matrix());
    out.orthographic = camera.orthographic;
    // The same guards as the camera's own projection, so picking and drawing agree.
    out.near_plane = std::max(camera.near_clip, 1e-4f);
    // Far stays beyond near whatever the settings: near 0 and far 0 become 0.0001 and 0.0011, so
    // the depth range is not empty.
    out.far_plane = std::max(camera.far_clip, out.near_plane + 1e-3f);
    out.fov_y_degrees = std::clamp(camera.field_of_view, 1e-2f, 179.0f);
    out.ortho_half_height = std::max(camera.orthographic_size, 1e-4f);
    return out;
}

bool related(const GameObject& a, const GameObject& b) {
    return a.transform().is_child_of(b.transform()) || b.transform().is_child_of(a.transform());
}

Rect intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

// Mirroring both sides lets matrices still be multiplied: the two inner P's of a mirrored view
// times a mirrored model cancel. It also keeps the determinant's sign, so it does not reverse a
// mesh's winding.
glm::mat4 mirror_z(const glm::mat4& m) {
    // P * m * P with P = diag(1, 1, -1, 1): the z row and the z column change sign, their
    // shared element twice.
    glm::mat4 r = m;
    for (int i = 0; i < 4; ++i) {
        if (i == 2) continue;
        r[i][2] = -r[i][2];
        r[2][i] = -r[2][i];
    }
    return r;
}

glm::vec3 mirror_z(glm::vec3 v) { return {v.x, v.y, -v.z}; }

SceneRenderer::SceneRenderer(const Engine& engine, Log& log, GpuUploads uploads)
    : engine_(engine),
      log_(log),
      uploads_(std::move(uploads)),
      mesh_renderer_type_(find_type_info(typeid(MeshRenderer))),
      rail_type_(find_type_info(typeid(Rail))),
      light_type_(find_type_info(typeid(Light))) {}

void SceneRenderer::warn_once(const std::string& text) {
    if (warned_.insert(text).second) log_.warning(text);
}

SceneRenderer::MeshEntry* SceneRenderer::mesh_entry(const std::string& name) {
    if (auto it = meshes_.find(name); it != meshes_.end()) return &it->second;
    std::optional<gfx::MeshData> data = gfx::procedural_mesh(name);
    if (!data) return nullptr;
    MeshEntry entry{name, data->bounds(), data->bounding_radius(),
                    gfx::procedural_mesh(name, 1)->triangle_count() != data->triangle_count(), {}};
    return &meshes_.emplace(name, std::move(entry)).first->second;
}

// Each level goes to the GPU the first time it is drawn; a flat-sided solid only once.
gfx::MeshId SceneRenderer::mesh_id(MeshEntry& mesh, int detail) {
    if (!mesh.round) detail = 0;
    std::optional<gfx::MeshId>& id = mesh.ids[detail];
    if (!id) id = uploads_.add_mesh(*gfx::procedural_mesh(mesh.name, detail));
    return *id;
}

float SceneRenderer::pixels_across(glm::vec3 centre, float radius) const {
    if (orthographic_) return 2 * radius * pixels_per_metre_;
    float distance = glm::distance(centre, eye_);
    return distance > radius ? 2 * radius * pixels_per_metre_ / distance : std::numeric_limits<float>::max();
}

// A failed picture is remembered as id 0, so its file is not read again each frame.
gfx::TextureId SceneRenderer::picture(const std::string& name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    gfx::TextureId id = 0;
    std::string error;
    gfx::Image image;
    if (!valid_asset_name(name)) {
        warn_once("picture \"" + name + "\" is not a plain name; it is drawn as a plain rectangle");
    } else if (!read_png(engine_.assets_dir() + "/pictures/" + name + ".png", image, error)) {
        warn_once(error + "; it is drawn as a plain rectangle");
    } else {
        id = uploads_.add_texture(image);
    }
    pictures_.emplace(name, id);
    return id;
}

void SceneRenderer::build(gfx::Frame& frame) {
    ++frame_number_;
    stats_ = {};
    const gfx::Frame defaults;
    frame.camera = defaults.camera;
    frame.sun_direction = defaults.sun_direction;
    frame.sun_color = defaults.sun_color;
    frame.items.clear();
    frame.billboards.clear();
    frame.ui.clear();

    // Without a quality module yet, the default level's figures.
    const QualitySettings* qs = engine_.find_system<QualitySettings>();
    const QualityLevel& quality = qs ? qs->current() : QualitySettings::levels()[QualitySettings::default_level];
    frame.resolution_scale = quality.resolution_scale;
    frame.antialiasing = quality.antialiasing;
    shadows_on_ = quality.shadows;
    particle_share_ = quality.particle_share;

    const SceneSettings& settings = engine_.scene_settings();
    frame.sky_top = glm::vec3(settings.sky_top);
    frame.sky_horizon = glm::vec3(settings.sky_horizon);
    frame.ambient = glm::vec3(settings.ambient);

    const Camera* camera = Camera::main(engine_);
    if (camera) {
        frame.camera = view_of(*camera);
        const Input* input = engine_.find_system<Input>();
        const float screen_height = input ? static_cast<float>(input->screen_height()) : 720.0f;  // the default screen
        eye_ = camera->transform().position();
        orthographic_ = frame.camera.orthographic;
        pixels_per_metre_ = orthographic_ ? screen_height / (2 * frame.camera.ortho_half_height)
                                          : screen_height / (2 * std::tan(glm::radians(frame.camera.fov_y_degrees) / 2));
    } else {
        warn_once("no enabled camera tagged MainCamera: only the sky and the user interface are drawn");
    }

    bool lit = false;
    stack_.assign(engine_.roots().rbegin(), engine_.roots().rend());
    while (!stack_.empty()) {
        GameObject* go = stack_.back();
        stack_.pop_back();
        if (!go->active_in_hierarchy()) continue;
        for (const auto& c : go->components()) {
            const TypeInfo* type = c->type_info();
            if (!type || !c->is_active_and_enabled()) continue;
            if (type == mesh_renderer_type_) {
                if (camera) add_renderer(static_cast<MeshRenderer&>(*c), frame);
            } else if (type == rail_type_) {
                if (camera) add_track(static_cast<Rail&>(*c), frame);
            } else if (type == light_type_ && !lit) {
                const auto& light = static_cast<const Light&>(*c);
                lit = true;
                frame.sun_direction = mirror_z(-light.direction());
                frame.sun_color = glm::vec3(light.color) * light.intensity;
            }
        }
        const auto& kids = go->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack_.push_back(&(*it)->game_object());
    }
    if (camera) add_particles(frame);

    // Canvases first; the immediate-mode GUI draws over them.
    if (UiSystem* ui = engine_.find_system<UiSystem>()) {
        ui->build_draw_list(ui_commands_);
        add_ui(ui_commands_, frame);
    }
    if (Gui* gui = engine_.find_system<Gui>()) add_ui(gui->commands(), frame);
    forget_unseen();
}

std::optional<gfx::MeshId> SceneRenderer::terrain_mesh(const MeshRenderer& r) {
    const auto* field = r.get_component<TerrainCollider>();
    if (!field) {
        warn_once(r.game_object().path() + ": MeshRenderer: mesh \"terrain\" draws the object's TerrainCollider, and it has none");
        return std::nullopt;
    }
    // Sizes as the collider reads them. Meshes are kept by their heights, so a level played
    // again draws with the mesh it had.
    const int columns = std::max(field->columns, 2), rows = std::max(field->rows, 2);
    for (const TerrainEntry& e : terrains_)
        if (e.columns == columns && e.rows == rows && e.cell == field->cell_size && e.heights == field->heights) return e.mesh;
    const gfx::MeshId id = uploads_.add_mesh(gfx::make_heightfield(columns, rows, field->cell_size, field->heights));
    terrains_.push_back({columns, rows, field->cell_size, field->heights, id});
    return id;
}

void SceneRenderer::add_renderer(MeshRenderer& r, gfx::Frame& frame) {
    MeshEntry* mesh = nullptr;
    std::optional<gfx::MeshId> terrain;
    if (r.mesh.name == "terrain") {
        terrain = terrain_mesh(r);
        if (!terrain) return;
    } else if (mesh = mesh_entry(r.mesh.name); !mesh) {
        warn_once(r.game_object().path() + ": MeshRenderer: mesh asset \"" + r.mesh.name +
                  "\" is not drawn; the renderer draws the built-in solids");
        return;
    }
    static const Material plain;
    const Material& material = r.shared_material() ? *r.shared_material() : plain;
    const std::optional<gfx::Shader> shader = gfx::shader_from_name(material.shader().name);
    if (!shader) {
        warn_once(r.game_object().path() + ": MeshRenderer: shader \"" + std::string(material.shader().name) +
                  "\" draws the sky, not meshes; the object is not drawn");
        return;
    }
    const glm::mat4& m = r.transform().local_to_world();
    gfx::DrawItem item;
    if (terrain) {
        item.mesh = *terrain;
    } else {
        // Round solids get as many sides as their size on screen shows.
        const float scale = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
        const float pixels = pixels_across(glm::vec3(m * glm::vec4(mesh->bounds.center(), 1)), mesh->radius * scale);
        item.mesh = mesh_id(*mesh, gfx::mesh_detail_for(pixels));
    }
    item.model = mirror_z(m);
    item.color = material.color();
    item.shader = *shader;
    if (material.render_queue() != gfx::default_queue(*shader)) item.queue = material.render_queue();
    frame.items.push_back(item);
    ++stats_.renderers;
    // The ground casts no blob shadow.
    if (mesh && r.cast_shadow && shadows_on_) add_shadow(r, *mesh, frame);
}

void SceneRenderer::add_shadow(MeshRenderer& r, const MeshEntry& mesh, gfx::Frame& frame) {
    const Transform& t = r.transform();
    auto [it, fresh] = shadows_.try_emplace(r.instance_id());
    ShadowEntry& e = it->second;
    e.seen = frame_number_;
    if (fresh || e.stamp != t.change_stamp()) {
        e.stamp = t.change_stamp();
        e.grounded = false;
        const PhysicsSystem* physics = engine_.find_system<PhysicsSystem>();
        if (!physics) return;
        const glm::mat4& m = t.local_to_world();
        const glm::vec3 size = mesh.bounds.size();
        const glm::vec3 axes[3] = {glm::vec3(m[0]) * size.x, glm::vec3(m[1]) * size.y, glm::vec3(m[2]) * size.z};
        const glm::vec3 centre = glm::vec3(m * glm::vec4(mesh.bounds.center(), 1));
        const float bottom = centre.y - 0.5f * (std::fabs(axes[0].y) + std::fabs(axes[1].y) + std::fabs(axes[2].y));

        // Down from a little above the object's lowest point (a ray that starts on a surface
        // may miss it), past anything that belongs to the object itself.
        glm::vec3 from{centre.x, std::min(bottom + 0.1f, centre.y), centre.z};
        std::optional<RaycastHit> ground;
        for (int tries = 0; tries < 8 && !ground; ++tries) {
            std::optional<RaycastHit> hit = physics->raycast(from, {0, -1, 0}, shadow_max_drop);
            if (!hit) return;
            if (hit->game_object && related(*hit->game_object, r.game_object())) {
                from.y = std::min(from.y, hit->point.y) - 0.05f;
                continue;
            }
            ground = hit;
        }
        if (!ground) return;

        // The footprint as an ellipse: the square root of the sum of the box axes' outer
        // products, seen from above. An axis-aligned box gets its own width and depth.
        float sxx = 0, sxz = 0, szz = 0;
        for (const glm::vec3& a : axes) {
            sxx += a.x * a.x;
            sxz += a.x * a.z;
            szz += a.z * a.z;
        }
        const float root_det = std::sqrt(std::max(0.0f, sxx * szz - sxz * sxz));
        const float k = std::sqrt(sxx + szz + 2 * root_det);
        if (!(k > 1e-5f)) return;
        const float rxx = (sxx + root_det) / k * shadow_spread + shadow_margin, rxz = sxz / k * shadow_spread,
                    rzz = (szz + root_det) / k * shadow_spread + shadow_margin;

        const glm::vec3 normal = ground->normal.y > 0.2f ? glm::normalize(ground->normal) : glm::vec3(0, 1, 0);
        const glm::quat tilt = glm::rotation(glm::vec3(0, 1, 0), normal);
        const float height = std::max(0.0f, bottom - ground->point.y);
        const float lift = std::clamp(height * 0.5f, shadow_lift, shadow_lift_most);
        const glm::mat4 model{glm::vec4(tilt * glm::vec3(rxx, 0, rxz), 0), glm::vec4(normal, 0),
                              glm::vec4(tilt * glm::vec3(rxz, 0, rzz), 0), glm::vec4(ground->point + normal * lift, 1)};
        e.model = mirror_z(model);
        e.alpha = shadow_alpha * std::clamp(1 - height / shadow_fade_height, 0.25f, 1.0f);
        e.grounded = true;
    }
    if (!e.grounded) return;
    MeshEntry* disc = mesh_entry("disc");
    gfx::DrawItem item;
    item.mesh = mesh_id(*disc, shadow_disc_detail);
    item.model = e.model;
    item.color = {0, 0, 0, e.alpha};
    item.shader = gfx::Shader::blob_shadow;
    frame.items.push_back(item);
    ++stats_.shadows;
}

// Reuses the track's items until the transform's stamp or the visual changes. An unknown visual
// caches an empty list, so building is not repeated for it.
void SceneRenderer::add_track(Rail& rail, gfx::Frame& frame) {
    auto [it, fresh] = tracks_.try_emplace(rail.instance_id());
    TrackEntry& e = it->second;
    e.seen = frame_number_;
    if (fresh || e.stamp != rail.transform().change_stamp() || e.visual != rail.visual) {
        e.stamp = rail.transform().change_stamp();
        e.visual = rail.visual;
        build_track(rail, e);
    }
    frame.items.insert(frame.items.end(), e.items.begin(), e.items.end());
    stats_.track_items += static_cast<int>(e.items.size());
}

void SceneRenderer::build_track(const Rail& rail, TrackEntry& e) {
    e.items.clear();
    const bool track = rail.visual == "track", road = rail.visual == "road";
    if (!track && !road) {
        if (rail.visual != "none")
            warn_once(rail.game_object().path() + ": Rail.visual: \"" + rail.visual +
                      "\" is not a way of drawing a rail (track, road or none); it is not drawn");
        return;
    }
    std::vector<glm::vec3> points = rail.local_points();
    if (points.size() < 2) return;  // the physics reports it
    // The centreline runs at the rail's height; the track lies on the ground below it.
    for (glm::vec3& p : points) p.y -= rail.height;
    const Polyline line(std::move(points));
    if (!(line.length() > 0)) return;
    if (!(line.length() <= phys::rail_world_limit)) {
        warn_once(rail.game_object().path() + ": Rail: longer than a rail may be; it is not drawn");
        return;
    }

    const gfx::MeshId box = mesh_id(*mesh_entry("box"));
    const glm::mat4& world = rail.transform().local_to_world();
    auto add = [&](const Basis& b, glm::vec3 centre, glm::vec3 size, glm::vec4 color) {
        gfx::DrawItem item;
        item.mesh = box;
        item.model = mirror_z(world * box_model(b, centre, size));
        item.color = color;
        e.items.push_back(item);
    };

    for (std::size_t i = 0; i < line.segments(); ++i) {
        const glm::vec3 a = line.start(i), b = line.end(i);
        const float length = glm::length(b - a);
        if (!(length > 0)) continue;
        const Basis basis = basis_along(b - a);
        const glm::vec3 middle = (a + b) * 0.5f;
        if (track) {
            // A little longer than the segment, so the rails close the gaps at bends.
            const glm::vec3 size{rail_size.x, rail_size.y, length + rail_size.x};
            const glm::vec3 lift = basis.up * (sleeper_size.y + rail_size.y * 0.5f);
            for (float side : {-0.5f, 0.5f}) add(basis, middle + basis.right * (side * rail_gauge) + lift, size, gfx::palette::rails);
        } else {
            add(basis, middle + basis.up * (road_thickness * 0.5f), {road_width, road_thickness, length + 0.1f}, road_color);
        }
    }

    const float spacing = track ? sleeper_spacing : dash_period;
    const int count = std::max(1, static_cast<int>(std::lround(line.length() / spacing)));
    const float step = line.length() / static_cast<float>(count);
    for (int k = 0; k < count; ++k) {
        const PathPoint p = line.at((static_cast<float>(k) + 0.5f) * step);
        const Basis basis = basis_along(p.tangent);
        if (track) {
            add(basis, p.position + basis.up * (sleeper_size.y * 0.5f), sleeper_size, gfx::palette::sleepers);
        } else {
            add(basis, p.position + basis.up * (road_thickness + dash_size.y * 0.5f), dash_size, dash_color);
        }
    }
}

void SceneRenderer::add_particles(gfx::Frame& frame) {
    ParticleModule* particles = engine_.find_system<ParticleModule>();
    if (!particles) return;
    // Particles outlive their emitter's stop, so every live emitter's are drawn.
    particles->for_each_system([&](ParticleSystem& s) {
        // A lower quality draws an even share of each emitter's particles: every other, every fourth.
        float kept = 0;
        for (const Particle& p : s.particles()) {
            kept += particle_share_;
            if (kept < 1) continue;
            kept -= 1;
            frame.billboards.push_back({mirror_z(s.world_position(p)), p.size, p.color});
        }
    });
    stats_.billboards = static_cast<int>(frame.billboards.size());
}

void SceneRenderer::add_ui(const std::vector<UiDrawCommand>& commands, gfx::Frame& frame) {
    for (const UiDrawCommand& cmd : commands) {
        Rect r = cmd.rect;
        if (cmd.kind == UiDrawCommand::Kind::quad) {
            gfx::UiQuad quad;
            quad.color = cmd.color;
            if (!cmd.picture.empty()) quad.texture = picture(cmd.picture);
            if (cmd.clipped) {
                // The part inside the clip, with the picture cut to match.
                const Rect inside = intersect(r, cmd.clip);
                if (inside.width <= 0 || inside.height <= 0 || r.width <= 0 || r.height <= 0) continue;
                quad.uv_rect = {(inside.x - r.x) / r.width, (inside.y - r.y) / r.height, inside.width / r.width,
                                inside.height / r.height};
                r = inside;
            }
            quad.rect_px = {r.x, r.y, r.width, r.height};
            quad.corner_radius_px = cmd.corner_radius;
            frame.ui.emplace_back(quad);
        } else {
            // A text cannot be cut: one wholly outside its clip is left out, one partly inside is drawn whole.
            if (cmd.clipped && (intersect(r, cmd.clip).width <= 0 || intersect(r, cmd.clip).height <= 0)) continue;
            const int index = static_cast<int>(cmd.alignment);
            const float column = static_cast<float>(index % 3), row = static_cast<float>(index / 3);
            gfx::UiText text;
            text.utf8 = cmd.text;
            text.pos_px = {r.x + r.width * 0.5f * column, r.y + r.height * 0.5f * row};
            text.size_px = cmd.font_size;
            text.color = cmd.color;
            text.anchor = static_cast<gfx::TextAnchor>(index);
            if (cmd.shrink_to_fit) text.max_width_px = r.width;
            frame.ui.emplace_back(std::move(text));
        }
    }
}

void SceneRenderer::forget_unseen() {
    // Entries of renderers and rails gone since; swept now and then, not every frame.
    if (frame_number_ % 120 != 0) return;
    // Anything not drawn in this very frame goes, including objects that are only inactive; they
    // are computed afresh when they return.
    std::erase_if(shadows_, [&](const auto& kv) { return kv.second.seen != frame_number_; });
    std::erase_if(tracks_, [&](const auto& kv) { return kv.second.seen != frame_number_; });
}

}  // namespace qx
