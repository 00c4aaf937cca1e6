/*
 * Builds a navigation mesh from a scene's colliders and walks agents along paths on it. Loading
 * the settings only records what is wanted; the mesh is built at the next frame's start, or
 * earlier if someone calls mesh(), and a per-scene cache avoids a rebuild when nothing changed. An
 * agent's set_destination asks the mesh for a path and stores its corners, and advance uses these
 * up after each update. Unloading a scene drops the current mesh but keeps the cache.
 */
#include "platform/nav/navigation.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/math.hpp"
#include "platform/physics/components.hpp"
#include "platform/scene_manager.hpp"

namespace qx {

namespace {

// The corners of a box of half extents h at a pose.
std::vector<glm::vec3> box_corners(glm::vec3 centre, glm::quat rot, glm::vec3 h) {
    std::vector<glm::vec3> out;
    // The bits of i choose the signs, x from bit 0, y from bit 1, z from bit 2: corner 5 is +x,
    // -y, +z. The face table in add_box relies on this numbering.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 local{(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
        out.push_back(centre + rot * local);
    }
    return out;
}

// The twelve triangles of a box from its corners, each turned to face outwards.
void add_box(nav::Geometry& g, const std::vector<glm::vec3>& c) {
    // Each row goes round one face's edge, so splitting it along the corners 0 and 2 gives two
    // triangles that cover it.
    static constexpr int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
    glm::vec3 centre(0);
    for (glm::vec3 p : c) centre += p / 8.0f;
    for (const auto& f : faces) {
        glm::vec3 q[4] = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        glm::vec3 mid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
        // Compares the face's normal with the direction from the box's centre, and swapping two
        // opposite corners turns the face over. The top of a box of half extents 1, row 2 3 7 6,
        // first points down (dot -4) and is swapped; left like that it would not count as floor.
        if (glm::dot(glm::cross(q[1] - q[0], q[2] - q[0]), mid - centre) < 0) std::swap(q[1], q[3]);
        g.add_triangle(q[0], q[1], q[2]);
        g.add_triangle(q[0], q[2], q[3]);
    }
}

// A collider's shape as physics sees it, in world space: triangles for ground, corners for an
// obstacle. Spheres and capsules count as the boxes around them.
void add_collider(nav::Geometry& g, const Collider& c, bool ground) {
    const Transform& t = c.transform();
    const glm::quat rot = t.rotation();
    // The offset is scaled, then turned, then moved. The shapes below get the rotation and this
    // centre but no scale, so their sizes must already be in world units.
    const glm::vec3 centre = t.position() + rot * (c.center * t.lossy_scale());
    const phys::Shape shape = c.shape();
    std::vector<glm::vec3> points;
    if (const auto* box = std::get_if<phys::Box>(&shape)) {
        points = box_corners(centre, rot, box->half_extents);
    } else if (const auto* sphere = std::get_if<phys::Sphere>(&shape)) {
        points = box_corners(centre, rot, glm::vec3(sphere->radius));
    } else if (const auto* cap = std::get_if<phys::Capsule>(&shape)) {
        glm::vec3 h(cap->radius);
        // The height is taken as the full length with its round ends: radius 0.5 and height 2
        // along axis 1 give half extents 0.5, 1, 0.5.
        h[static_cast<int>(cap->axis)] = cap->height * 0.5f;
        points = box_corners(centre, rot, h);
    } else if (const auto* mesh = std::get_if<phys::TriangleMesh>(&shape)) {
        for (glm::vec3 v : mesh->vertices) points.push_back(centre + rot * v);
        // As ground a mesh keeps its triangles and their winding. As an obstacle it falls through
        // with its points alone, so the hull also closes any hollow in its outline.
        if (ground) {
            // Written as i + 2 < size so that an empty list does not wrap round and one or two
            // leftover indices are ignored.
            for (std::size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
                g.add_triangle(points[mesh->indices[i]], points[mesh->indices[i + 1]], points[mesh->indices[i + 2]]);
            return;
        }
    } else if (const auto* hf = std::get_if<phys::Heightfield>(&shape)) {
        // Ground always; the grid's corner stands at the collider's origin.
        auto at = [&](int col, int row) {
            // Heights are stored row by row, columns running along x and rows along z.
            glm::vec3 local{static_cast<float>(col) * hf->cell_x, hf->heights[static_cast<std::size_t>(row * hf->columns + col)],
                            static_cast<float>(row) * hf->cell_z};
            return centre + rot * local;
        };
        // A cell needs a neighbour on both sides, so 3 x 3 heights make 4 cells and 8 triangles,
        // and a single row makes none.
        for (int r = 0; r + 1 < hf->rows; ++r) {
            for (int col = 0; col + 1 < hf->columns; ++col) {
                glm::vec3 a = at(col, r), b = at(col + 1, r), cc = at(col + 1, r + 1), d = at(col, r + 1);
                // Both triangles are wound to face up; in the order a, b, cc they would count as
                // ceiling.
                g.add_triangle(a, d, cc);
                g.add_triangle(a, cc, b);
            }
        }
        return;
    }
    if (ground) add_box(g, points);
    else g.add_obstacle(points);
}

bool read_float(const Json& j, const char* key, float& out, float lo, float hi, std::string& error) {
    // A missing key is no error and leaves the default already in out.
    if (!j.contains(key)) return true;
    const Json& v = j[key];
    // Both ends of the range are allowed. The negated test refuses NaN too.
    if (!v.is_number() || !(v.get<float>() >= lo && v.get<float>() <= hi)) {
        char range[64];
        std::snprintf(range, sizeof range, "%g to %g", lo, hi);
        error = std::string(key) + ": expected a number from " + range + ", got " + (v.is_number() ? v.dump() : json_kind(v));
        return false;
    }
    out = v.get<float>();
    return true;
}

}  // namespace

// ---- settings ----

bool parse_navigation_settings(const Json& j, nav::BuildSettings& out, std::string& error) {
    if (!j.is_object()) return error = "expected an object of navigation settings", false;
    static constexpr const char* known[] = {"cell_size",    "cell_height",     "agent_radius",    "agent_height",
                                            "agent_max_climb", "agent_max_slope", "region_min_size", "edge_max_length"};
    // A misspelt key is an error, so it cannot quietly leave a default in place. The remaining
    // fields of BuildSettings cannot be set from a scene.
    for (const auto& [key, value] : j.items()) {
        if (std::find_if(std::begin(known), std::end(known), [&](const char* k) { return key == k; }) == std::end(known)) {
            std::string list;
            for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
            return error = key + ": unknown key (expected " + list + ")", false;
        }
    }
    // Read into a fresh copy, so out stays as it was on failure, and missing keys get the defaults
    // instead of whatever out held. The ranges lie within what NavMesh::build accepts.
    nav::BuildSettings s;
    if (!read_float(j, "cell_size", s.cell_size, 0.05f, 5, error) || !read_float(j, "cell_height", s.cell_height, 0.05f, 5, error) ||
        !read_float(j, "agent_radius", s.agent_radius, 0, 20, error) || !read_float(j, "agent_height", s.agent_height, 0.1f, 50, error) ||
        !read_float(j, "agent_max_climb", s.agent_max_climb, 0, 20, error) ||
        !read_float(j, "agent_max_slope", s.agent_max_slope, 0, 89, error) ||
        !read_float(j, "region_min_size", s.region_min_size, 0, 1000, error) ||
        !read_float(j, "edge_max_length", s.edge_max_length, 0, 1000, error))
        return false;
    out = s;
    return true;
}

// ---- sources and agents ----

void NavMeshSource::describe(Schema<NavMeshSource>& s) { s.field("walkable", &NavMeshSource::walkable); }

void NavMeshAgent::describe(Schema<NavMeshAgent>& s) {
    s.field("speed", &NavMeshAgent::speed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("angular_speed", &NavMeshAgent::angular_speed)
        .field("stopping_distance", &NavMeshAgent::stopping_distance)
        .field("update_rotation", &NavMeshAgent::update_rotation);
}

void NavMeshAgent::on_enable() { engine().system<NavigationSystem>().add(*this); }

// The path goes as well, so an agent enabled again stands still until it is sent somewhere.
void NavMeshAgent::on_disable() {
    engine().system<NavigationSystem>().remove(*this);
    reset_path();
}

bool NavMeshAgent::set_destination(glm::vec3 p) {
    // Asking for the mesh may build it, so the first call after a load can take long.
    const nav::NavMesh* mesh = engine().system<NavigationSystem>().mesh();
    if (!mesh) {
        // One flag serves both warnings, so an agent logs at most one of them however often it is
        // sent.
        if (!std::exchange(warned_, true))
            engine().log().warning(game_object().path() + ": NavMeshAgent: no navigation mesh in this scene (its settings have no \"navigation\")");
        return false;
    }
    std::optional<glm::vec3> goal = mesh->nearest_point(p);
    if (!goal) return false;
    nav::Path path = mesh->find_path(transform().position(), *goal);
    if (path.status == nav::PathStatus::invalid) {
        if (!std::exchange(warned_, true)) engine().log().warning(game_object().path() + ": NavMeshAgent: not on the navigation mesh");
        return false;
    }
    // Nothing is stored before this point, so a failed call leaves the old path in use. The
    // velocity is not touched here either: an agent sent elsewhere on the move keeps its speed.
    destination_ = *goal;
    has_destination_ = true;
    status_ = path.status;
    // The first corner is where the agent already stands, so it is skipped. A path of one corner
    // keeps it, or has_path would be false after a successful call.
    corners_.assign(path.corners.begin() + (path.corners.size() > 1 ? 1 : 0), path.corners.end());
    return true;
}

float NavMeshAgent::remaining_distance() const {
    if (corners_.empty()) return 0;
    // First the stretch to the next corner, then the legs between corners: 3 to the corner and 4
    // beyond it make 7. The stopping distance is not taken off.
    float d = glm::distance(transform().position(), corners_[0]);
    for (std::size_t i = 1; i < corners_.size(); ++i) d += glm::distance(corners_[i - 1], corners_[i]);
    return d;
}

void NavMeshAgent::reset_path() {
    corners_.clear();
    has_destination_ = false;
    status_ = nav::PathStatus::invalid;
    velocity_ = glm::vec3(0);
}

bool NavMeshAgent::warp(glm::vec3 p) {
    const nav::NavMesh* mesh = engine().system<NavigationSystem>().mesh();
    std::optional<glm::vec3> at = mesh ? mesh->nearest_point(p) : std::nullopt;
    // Without a mesh or a point near p, the agent keeps both its place and its path.
    if (!at) return false;
    transform().set_position(*at);
    reset_path();
    return true;
}

// Works out a speed, spends it as distance along the corners, sets the height from the mesh and
// then turns the agent. Position and rotation are written at the end, so the distances above are
// measured from where the frame began.
void NavMeshAgent::advance(float dt) {
    const nav::NavMesh* mesh = engine().system<NavigationSystem>().mesh();
    // The negated test skips a zero, negative or NaN time step.
    if (!mesh || corners_.empty() || !(dt > 0)) return;
    // Within a millimetre it has arrived: the path is done (the destination stays).
    constexpr float arrived = 1e-3f;
    const float room = remaining_distance() - stopping_distance;
    // Just the length carries over from the last frame; the direction is taken from the path again
    // below.
    float v = glm::length(velocity_);
    if (room <= arrived) {
        corners_.clear();
        velocity_ = glm::vec3(0);
        return;
    }
    // Speed up to the top speed, and brake in time to stand at the stopping distance.
    const float most = std::min(speed, std::sqrt(2 * std::max(acceleration, 0.0f) * room));
    v = std::max(move_towards(v, most, acceleration * dt), 0.0f);
    // Capped by room, so a long frame cannot carry the agent past its stopping point.
    const float step_length = std::min(v * dt, room);
    if (step_length <= 0) return;
    float step = step_length;

    glm::vec3 pos = transform().position();
    glm::vec3 heading(0);
    // What is left of the step carries over a corner: with 0.5 to go and a corner 0.2 away, 0.3 is
    // spent on the next leg. Stopping at corners would slow the agent on winding paths.
    while (step > 0 && !corners_.empty()) {
        glm::vec3 to = corners_.front() - pos;
        const float d = glm::length(to);
        // Standing on a corner gives no direction, so the division is skipped and the heading
        // found before it is kept.
        if (d > 1e-6f) heading = to / d;
        if (d > step) {
            pos += to * (step / d);
            break;
        }
        pos = corners_.front();
        step -= d;
        if (corners_.size() == 1) break;  // the end stays: the agent stands on it
        corners_.erase(corners_.begin());
    }
    // Straight legs between corners do not follow the ground's height, so the slide supplies y
    // while x and z stay those of the path.
    const glm::vec3 placed = mesh->move_along_surface(transform().position(), pos);
    velocity_ = heading * v;
    // Arrival is checked again after the step, so the path ends in this frame and not the next.
    // The last position is still written below.
    if (room - step_length <= arrived) {
        corners_.clear();
        velocity_ = glm::vec3(0);
    }
    transform().set_position(glm::vec3(pos.x, placed.y, pos.z));
    // The vertical part is dropped so the agent turns but does not tilt on slopes. A heading
    // straight up or down leaves nothing to face, hence the length test.
    glm::vec3 flat(heading.x, 0, heading.z);
    if (update_rotation && glm::length(flat) > 1e-4f)
        transform().set_rotation(rotate_towards(transform().rotation(), look_rotation(flat), angular_speed * dt));
}

// ---- the system ----

nav::Geometry NavigationSystem::collect() const {
    nav::Geometry g;
    engine_.visit([&](GameObject& go) {
        for (Collider* c : go.get_components<Collider>()) {
            // The mesh does not follow objects that move later, so colliders on a rigidbody stay
            // out, as do triggers and disabled ones.
            if (!c->is_active_and_enabled() || c->is_trigger || c->attached_rigidbody()) continue;
            const bool terrain = component_cast<TerrainCollider>(c) != nullptr;
            const NavMeshSource* source = go.get_component_in_parent<NavMeshSource>();
            // Terrain is tested first: it needs no source and is ground even under a source marked
            // as not walkable.
            if (terrain) add_collider(g, *c, true);
            else if (source) add_collider(g, *c, source->walkable);
        }
        return true;
    }, false);
    return g;
}

bool NavigationSystem::build(const nav::BuildSettings& settings) {
    wanted_.reset();
    mesh_.reset();
    const nav::Geometry g = collect();
    const std::uint64_t key = g.key(settings);
    const std::string& scene = engine_.scene_name();
    // The scene's name and the key must both match. A scene has one entry, so building with radius
    // 0.6, then 0.8, then 0.6 again builds three times.
    if (auto it = cache_.find(scene); it != cache_.end() && it->second.key == key) {
        mesh_ = it->second.mesh;
        ++cache_hits_;
        return true;
    }
    std::string error;
    std::shared_ptr<const nav::NavMesh> built = nav::NavMesh::build(g, settings, error);
    // Counts attempts, failed ones included.
    ++builds_;
    // A failure leaves no mesh and no pending request, so it is logged once and not tried again
    // every frame. It is not cached either.
    if (!built) {
        engine_.log().error("navigation: " + (scene.empty() ? std::string() : scene + ": ") + error);
        return false;
    }
    mesh_ = built;
    cache_[scene] = {key, built};
    return true;
}

NavigationSystem::NavigationSystem(Engine& engine) : engine_(engine) { scene_settings_loaded(); }

// The pointer can go stale at the next build or scene change, so callers should ask again each
// time and not keep it.
const nav::NavMesh* NavigationSystem::mesh() {
    if (wanted_) build(*wanted_);
    return mesh_.get();
}

void NavigationSystem::scene_settings_loaded() {
    mesh_.reset();
    wanted_.reset();
    const Json& extra = engine_.scene_settings().extra;
    // Without the block the scene has no mesh, and nothing is built for it.
    if (!extra.contains("navigation")) return;
    nav::BuildSettings s;
    std::string error;
    if (!parse_navigation_settings(extra["navigation"], s, error)) {
        engine_.log().error(engine_.scene_name() + ": settings: navigation: " + error + "; the defaults are used");
        s = {};
    }
    wanted_ = s;  // built once the scene's objects stand, before its first frame
}

// If an agent asked for the mesh earlier, the request is already met and this does nothing.
void NavigationSystem::frame_begin() {
    if (wanted_) build(*wanted_);
}

// The cache stays, so coming back to an unchanged scene reuses its mesh.
void NavigationSystem::before_scene_unload() {
    mesh_.reset();
    wanted_.reset();
}

// Agents move after the update, so a destination set during it is acted on in the same frame.
void NavigationSystem::after_update() {
    const float dt = engine_.time().delta();
    agents_.for_each([&](NavMeshAgent& a) { engine_.guarded(a, "advance", [&] { a.advance(dt); }); });
}

}  // namespace qx
