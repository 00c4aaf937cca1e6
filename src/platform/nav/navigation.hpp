#pragma once
// Navigation in a scene: the mesh built from the scene's walkable ground when it loads, and path
// agents that walk their objects over it in game time. See docs/navigation.md.
//
// A scene asks for a mesh with a "navigation" block in its settings (the agent's size and the
// voxel sizes, all optional). The mesh is made of every TerrainCollider and the static colliders
// (those without a Rigidbody) of objects marked with a NavMeshSource, children included: walkable
// sources are ground, the others obstacles that paths go round.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.hpp"
#include "platform/live_list.hpp"
#include "platform/nav/nav_mesh.hpp"
#include "platform/reflection.hpp"

namespace qx {

class NavMeshSource final : public Component {
public:
    bool walkable = true;  // false: an obstacle
    static void describe(Schema<NavMeshSource>& s);
};

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;         // metres per second at most
    float acceleration = 8;     // metres per second per second, to speed up and to brake
    float angular_speed = 360;  // degrees per second of turning towards where it goes
    float stopping_distance = 0;
    bool update_rotation = true;

    // A path to the point of the mesh nearest p. False, with the destination and path left as
    // they were, when there is no mesh or no mesh near p (or near the agent). A goal that cannot
    // be reached gives a partial path to the nearest reachable point.
    bool set_destination(glm::vec3 p);
    // Where it was last sent; where it stands while it has not been sent anywhere.
    glm::vec3 destination() const { return has_destination_ ? destination_ : transform().position(); }
    bool has_path() const { return !corners_.empty(); }
    nav::PathStatus path_status() const { return status_; }
    // Along the path from where it stands to its end; 0 without a path, and once it has
    // arrived (within its stopping distance of the end), when the path is done.
    float remaining_distance() const;
    glm::vec3 velocity() const { return velocity_; }
    // Drops the path and the destination; the agent stands where it is. Disabling the agent or
    // its object does this too.
    void reset_path();
    // Puts the agent at the point of the mesh nearest p, without a path; false off the mesh.
    bool warp(glm::vec3 p);

    // One step of walking; the navigation system calls it after update.
    void advance(float dt);

    void on_enable() override;
    void on_disable() override;
    static void describe(Schema<NavMeshAgent>& s);

private:
    friend class LiveList<NavMeshAgent>;
    glm::vec3 destination_{0};
    bool has_destination_ = false;
    std::vector<glm::vec3> corners_;  // what is left of the path, the next corner first
    nav::PathStatus status_ = nav::PathStatus::invalid;
    glm::vec3 velocity_{0};
    bool warned_ = false;
    std::int32_t live_slot_ = -1;
};

class NavigationSystem final : public EngineSystem {
public:
    // Made on first use, perhaps while a scene's objects wake: it reads the running scene's
    // settings then.
    explicit NavigationSystem(Engine& engine);

    // The running scene's mesh, built on first need after a load; null when the scene has none.
    const nav::NavMesh* mesh();
    // Builds now from the objects as they stand, with these settings (a scene in code, a test).
    // Returns false with the reason logged when no mesh can be made.
    bool build(const nav::BuildSettings& settings);
    // What the mesh would be made of now.
    nav::Geometry collect() const;
    // How many meshes were built and how many came from the cache, for the benchmarks and tests.
    int builds() const { return builds_; }
    int cache_hits() const { return cache_hits_; }

    void add(NavMeshAgent& a) { agents_.add(a); }
    void remove(NavMeshAgent& a) { agents_.remove(a); }

    void frame_begin() override;
    void after_update() override;
    void before_scene_unload() override;
    void scene_settings_loaded() override;

private:
    Engine& engine_;
    std::optional<nav::BuildSettings> wanted_;  // the scene asks for a mesh, not built yet
    std::shared_ptr<const nav::NavMesh> mesh_;
    struct Cached {
        std::uint64_t key;
        std::shared_ptr<const nav::NavMesh> mesh;
    };
    std::map<std::string, Cached, std::less<>> cache_;  // by scene
    LiveList<NavMeshAgent> agents_;
    int builds_ = 0, cache_hits_ = 0;
};

// The navigation block of a scene's settings; error names the field that is wrong.
bool parse_navigation_settings(const Json& j, nav::BuildSettings& out, std::string& error);

}  // namespace qx
