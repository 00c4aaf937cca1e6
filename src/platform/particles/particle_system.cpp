/*
 * Runs particle emitters on game time and tells objects when particles hit them. An enabled
 * emitter joins the module's list; each module step moves its particles, advances its emission
 * clock and then spawns what was asked for. Bursts, the steady rate and emit() all add to one
 * pending count, which is spent once per step. Hits are queued while emitters are stepped and
 * delivered afterwards, so hooks run when no particle list is being walked.
 */
#include "platform/particles/particle_system.hpp"
#include "platform/scene_manager.hpp"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {
constexpr int particle_limit = 100000;
constexpr float cycle_slack = 1e-5f;  // fifty steps of 0.02 s add up to a little under 1 s

// Spelled out: GLM's matrix product is not inlined, and this runs for every colliding particle.
glm::vec3 to_world_point(const glm::mat4& m, glm::vec3 p) {
    // Treats the matrix as affine: the bottom row is not read and there is no divide by w.
    return glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y + glm::vec3(m[2]) * p.z + glm::vec3(m[3]);
}
}

void ParticleSystem::describe(Schema<ParticleSystem>& s) {
    s.field("duration", &ParticleSystem::duration)
        .field("looping", &ParticleSystem::looping)
        .field("play_on_awake", &ParticleSystem::play_on_awake)
        .field("start_lifetime", &ParticleSystem::start_lifetime)
        .field("start_speed", &ParticleSystem::start_speed)
        .field("start_size", &ParticleSystem::start_size)
        .field("start_color", &ParticleSystem::start_color)
        .field("gravity_modifier", &ParticleSystem::gravity_modifier)
        .field("max_particles", &ParticleSystem::max_particles)
        .field("simulation_space", &ParticleSystem::simulation_space)
        .field("end_size_scale", &ParticleSystem::end_size_scale)
        .field("fade_out", &ParticleSystem::fade_out)
        .field("emission_enabled", &ParticleSystem::emission_enabled)
        .field("rate_over_time", &ParticleSystem::rate_over_time)
        .field("burst_count", &ParticleSystem::burst_count)
        .field("shape", &ParticleSystem::shape)
        .field("shape_angle", &ParticleSystem::shape_angle)
        .field("shape_radius", &ParticleSystem::shape_radius)
        .field("collision_enabled", &ParticleSystem::collision_enabled)
        .field("collision_mask", &ParticleSystem::collision_mask)
        .operation("play", &ParticleSystem::play)
        .operation("stop", &ParticleSystem::stop)
        .operation("clear", &ParticleSystem::clear)
        .operation("emit", &ParticleSystem::emit);
}

void ParticleSystem::awake() { fit_capacity(); }

void ParticleSystem::on_enable() {
    engine().system<ParticleModule>().add(*this);
    if (play_on_awake) play();
}

void ParticleSystem::on_disable() { engine().system<ParticleModule>().remove(*this); }

// Tests emission, not is_playing(), so a one-shot system whose cycle has ended can start again
// while its last particles are still in the air.
void ParticleSystem::play() {
    if (emitting_) return;
    playing_ = emitting_ = true;
    time_ = 0;
    emit_debt_ = 0;
    pending_ += std::max(0, burst_count);
}

void ParticleSystem::stop() { playing_ = emitting_ = false; }

void ParticleSystem::clear() { particles_.clear(); }

void ParticleSystem::emit(int count) {
    // The sum is made in a wider type, so a huge count is cut to the limit instead of overflowing
    // int.
    if (count > 0) pending_ = static_cast<int>(std::min<long long>(static_cast<long long>(pending_) + count, particle_limit));
}

glm::vec3 ParticleSystem::world_position(const Particle& p) const {
    return simulation_space == SimulationSpace::world ? p.position : transform().transform_point(p.position);
}

// Runs at every step because max_particles may change at any time. A lower limit drops particles
// from the end; a higher one reserves room up front, so spawning does not reallocate.
void ParticleSystem::fit_capacity() {
    const auto cap = static_cast<std::size_t>(std::clamp(max_particles, 0, particle_limit));
    if (particles_.size() > cap) particles_.resize(cap);
    if (particles_.capacity() < cap) particles_.reserve(cap);
}

void ParticleSystem::spawn(int count) {
    const auto cap = static_cast<std::size_t>(std::clamp(max_particles, 0, particle_limit));
    // The subtraction is unsigned and would wrap if the list were over the cap, so fit_capacity()
    // must have run first, as simulate() sees to.
    count = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)), cap - particles_.size()));
    if (count <= 0) return;
    Random& rng = engine().random();
    const bool world = simulation_space == SimulationSpace::world;
    const float radius = std::max(0.0f, shape_radius);
    for (int i = 0; i < count; ++i) {
        glm::vec3 pos{0.0f}, dir{0, 0, 1};
        if (shape == ParticleShape::cone) {
            const float theta = rng.range(0.0f, 360.0f);
            const float spread = std::sqrt(rng.value());  // uniform over the disc
            // From the rim the tilt is the full angle; from the centre it is straight up the axis.
            const float tilt = glm::radians(std::clamp(shape_angle, 0.0f, 90.0f)) * spread;
            const glm::vec2 around(std::cos(glm::radians(theta)), std::sin(glm::radians(theta)));
            // One spread value sets both place and tilt. With an angle of 25 and a spread of 0.5,
            // a particle starts halfway to the rim and leans 12.5 degrees.
            pos = glm::vec3(around * (radius * spread), 0);
            dir = glm::vec3(around * std::sin(tilt), std::cos(tilt));
        } else {
            pos = rng.inside_unit_sphere() * radius;
            // A point at the centre has no direction to normalize, which is every point when the
            // radius is 0, so a random one is taken.
            dir = glm::length(pos) > 1e-6f ? glm::normalize(pos) : rng.on_unit_sphere();
        }
        Particle p;
        p.position = world ? transform().transform_point(pos) : pos;
        p.velocity = (world ? transform().transform_direction(dir) : dir) * start_speed;
        // The floor keeps the age division in simulate() away from zero.
        p.lifetime = p.remaining = std::max(start_lifetime, 1e-3f);
        p.size = p.start_size = start_size;
        p.color = start_color;
        p.start_alpha = start_color.w;
        particles_.push_back(p);
    }
}

// Live particles move first and new ones are spawned last, so a new particle is seen at its
// starting place and loses no life until the next step.
void ParticleSystem::simulate(float dt, ParticleModule& module) {
    fit_capacity();
    const bool world = simulation_space == SimulationSpace::world;
    glm::vec3 gravity = engine().scene_settings().gravity * gravity_modifier;
    // Local particles move in the emitter's space, so gravity has to be turned into that space
    // before it is added to their velocity.
    if (!world) gravity = transform().inverse_transform_direction(gravity);
    const bool collide = collision_enabled && module.query_;
    const glm::mat4 to_world = world ? glm::mat4(1.0f) : transform().local_to_world();
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.remaining -= dt;
        bool dies = p.remaining <= 0;
        if (!dies) {
            const glm::vec3 from = p.position;
            p.velocity += gravity * dt;
            p.position += p.velocity * dt;
            // Age runs from 0 at birth towards 1 at death. With a lifetime of 5, 4 seconds left
            // and an end scale of 3, age is 0.2, size is 1.4 times the start and a fading alpha is
            // 0.8 of its start.
            const float age = 1 - p.remaining / p.lifetime;
            p.size = p.start_size * (1 + (end_size_scale - 1) * age);
            if (fade_out) p.color.w = p.start_alpha * (1 - age);
            if (collide) {
                const glm::vec3 a = to_world_point(to_world, from);
                const glm::vec3 b = to_world_point(to_world, p.position);
                if (auto hit = module.query_(a, b, collision_mask); hit && hit->object) {
                    // Held as Refs, since a hook run for an earlier hit may destroy either object
                    // before this one is delivered.
                    module.hits_.push_back({Ref<GameObject>(game_object()), Ref<GameObject>(hit->object)});
                    dies = true;
                }
            }
        }
        if (dies) {
            p = particles_.back();  // the last one has not been stepped yet: it is stepped next
            particles_.pop_back();
        } else {
            ++i;
        }
    }
    if (emitting_) {
        float emitting_for = dt;
        time_ += dt;
        if (duration <= 0) {
            // With no cycle length a one-shot system gives only its burst, while a looping one
            // keeps its steady rate and never repeats the burst.
            if (!looping) emitting_ = false, emitting_for = 0;
        } else if (looping) {
            // The remainder is kept so cycles do not drift: with a duration of 5, a time of 12.3
            // becomes 2.3.
            if (time_ + cycle_slack >= duration) {
                // However long the step, a burst comes once per step: a stalled frame does not flood.
                time_ = std::max(0.0f, time_ - duration * std::floor((time_ + cycle_slack) / duration));
                pending_ += std::max(0, burst_count);
            }
        } else if (time_ + cycle_slack >= duration) {
            // Only the part of the step inside the cycle emits. With a duration of 1 and a step of
            // 0.3 that ends at 1.2, that is 0.1 seconds.
            emitting_for = std::max(0.0f, dt - (time_ - duration));
            time_ = duration;
            emitting_ = false;
        }
        if (emission_enabled && rate_over_time > 0) {
            emit_debt_ += static_cast<double>(rate_over_time) * emitting_for;
            const double whole = std::floor(emit_debt_ + 1e-6);  // 0.1 * 10 steps is one particle, not 0.999
            emit_debt_ = std::max(0.0, emit_debt_ - whole);
            pending_ += static_cast<int>(std::min(whole, static_cast<double>(particle_limit)));
        }
    }
    // What does not fit under the cap is dropped, not kept for a later step.
    spawn(pending_);
    pending_ = 0;
    // A one-shot system counts as playing until its last particle is gone.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

ParticleModule::ParticleModule(Engine& engine) : engine_(engine) { hits_.reserve(64); }

void ParticleModule::step(float dt) {
    // A step of zero still spawns what emit() asked for.
    if (dt < 0) dt = 0;
    systems_.for_each([&](ParticleSystem& s) { s.simulate(dt, *this); });
    for (const PendingHit& hit : hits_) {
        GameObject* emitter = hit.emitter.get();
        GameObject* target = hit.target.get();
        if (!emitter || !target || !target->active_in_hierarchy()) continue;
        // Like contact hooks, a particle hit reaches disabled behaviours too.
        for (Behaviour* b : target->get_components<Behaviour>()) {
            engine_.guarded(*b, "on_particle_collision", [&] { b->on_particle_collision(*emitter); });
        }
    }
    hits_.clear();
}

}  // namespace qx
