#pragma once
// Particle emitters, simulated headless on game time. The renderer reads the live particles;
// the physics binding installs the query that lets particles hit colliders.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine.hpp"
#include "platform/enum_codec.hpp"
#include "platform/live_list.hpp"
#include "platform/reflection.hpp"

namespace qx {

enum class ParticleShape { cone, sphere };
enum class SimulationSpace { local, world };

template <>
struct EnumNames<ParticleShape> {
    static constexpr std::array list{std::pair{ParticleShape::cone, std::string_view("cone")},
                                     std::pair{ParticleShape::sphere, std::string_view("sphere")}};
};
template <>
struct EnumNames<SimulationSpace> {
    static constexpr std::array list{std::pair{SimulationSpace::local, std::string_view("local")},
                                     std::pair{SimulationSpace::world, std::string_view("world")}};
};

struct Particle {
    glm::vec3 position{0.0f};  // in the emitter's simulation space
    glm::vec3 velocity{0.0f};
    float size = 1;
    glm::vec4 color{1.0f};
    float remaining = 0;  // seconds of life left
    float lifetime = 0;
    float start_size = 1;
    float start_alpha = 1;
};

// What a particle's path met: the object whose collider it crossed and where.
struct ParticleHit {
    GameObject* object = nullptr;
    glm::vec3 point{0.0f};
};
// The first collider on a layer in layer_mask that the world-space segment from -> to crosses.
using ParticleCollisionQuery = std::function<std::optional<ParticleHit>(glm::vec3 from, glm::vec3 to, int layer_mask)>;

class ParticleModule;

class ParticleSystem final : public Component {
public:
    // Main settings.
    float duration = 5;  // seconds of one emission cycle
    bool looping = true;
    bool play_on_awake = true;
    float start_lifetime = 5;
    float start_speed = 5;
    float start_size = 1;
    glm::vec4 start_color{1.0f};
    float gravity_modifier = 0;  // times the scene's gravity
    int max_particles = 1000;
    SimulationSpace simulation_space = SimulationSpace::local;
    float end_size_scale = 1;  // size at the end of life, times the start size: smoke grows
    bool fade_out = false;     // alpha falls to 0 over the life
    // Emission.
    bool emission_enabled = true;
    float rate_over_time = 10;  // particles per second while emitting
    int burst_count = 0;        // particles at the start of each cycle
    // Shape: a cone along local +z from a disc of shape_radius, or a ball of shape_radius.
    ParticleShape shape = ParticleShape::cone;
    float shape_angle = 25;  // degrees from the axis at the disc's rim
    float shape_radius = 1;
    // Collision: a particle that hits a collider dies and the hit object hears of it.
    bool collision_enabled = false;
    int collision_mask = -1;  // layers the particles hit

    // Starts a cycle; nothing happens if already playing.
    void play();
    // Ends emission; live particles run out their lives.
    void stop();
    // Removes every live particle.
    void clear();
    // Emits count particles now (on the next simulation step), playing or not.
    void emit(int count);

    // From play() until stop(), or for a non-looping system until its cycle has ended and
    // its last particle died.
    bool is_playing() const { return playing_; }
    bool is_emitting() const { return emitting_; }
    float time() const { return time_; }
    std::size_t particle_count() const { return particles_.size(); }
    std::span<const Particle> particles() const { return particles_; }
    glm::vec3 world_position(const Particle& p) const;

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    static void describe(Schema<ParticleSystem>& s);

private:
    friend class ParticleModule;
    friend class LiveList<ParticleSystem>;
    void simulate(float dt, ParticleModule& module);
    void spawn(int count);
    void fit_capacity();

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool emitting_ = false;
    float time_ = 0;
    double emit_debt_ = 0;  // fractions of a particle carried to the next step
    int pending_ = 0;       // particles asked for by emit() and bursts
    std::int32_t live_slot_ = -1;
};

// Steps every live emitter after update, then tells hit objects about particle hits.
class ParticleModule final : public EngineSystem {
public:
    explicit ParticleModule(Engine& engine);
    void after_update() override { step(engine_.time().delta()); }
    void step(float dt);

    // The physics binding installs its segment query here; without one, nothing collides.
    void set_collision_query(ParticleCollisionQuery query) { query_ = std::move(query); }
    const ParticleCollisionQuery& collision_query() const { return query_; }

    void add(ParticleSystem& s) { systems_.add(s); }
    void remove(ParticleSystem& s) { systems_.remove(s); }
    template <class F>
    void for_each_system(F&& f) { systems_.for_each(f); }

private:
    friend class ParticleSystem;
    struct PendingHit {
        Ref<GameObject> emitter;
        Ref<GameObject> target;
    };
    Engine& engine_;
    LiveList<ParticleSystem> systems_;
    ParticleCollisionQuery query_;
    std::vector<PendingHit> hits_;
};

}  // namespace qx
