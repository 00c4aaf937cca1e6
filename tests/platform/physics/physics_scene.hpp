/*
 * Puts a body and its collider into a World in one call, then steps that world by a fixed dt and
 * gathers its events. The ids returned by make are the ones a Tally later filters by. Events are
 * copied after each step, so a count covers the whole run and not just its last step.
 */
#pragma once
// Small builders for physics tests: one body with one collider, and event tallies.
#include "platform/physics/world.hpp"

#include <algorithm>
#include <vector>

namespace qx::phys::test {

inline constexpr float dt = 0.02f;

struct Made {
    BodyId body;
    ColliderId collider;
};

inline Made make(World& world, BodyKind kind, glm::vec3 position, Shape shape, bool trigger = false,
                 std::uint64_t order = 0, std::uint32_t layer = 0, bool gravity = true,
                 glm::vec3 offset = glm::vec3(0.0f)) {
    BodyDesc body;
    body.kind = kind;
    body.position = position;
    body.order = order;
    body.layer = layer;
    body.use_gravity = gravity;
    Made made{world.create_body(body), {}};
    ColliderDesc collider;
    collider.shape = std::move(shape);
    collider.position = offset;
    collider.is_trigger = trigger;
    collider.order = order;
    // user repeats order, so a ray hit's user value tells which built body it struck.
    collider.user = order;
    made.collider = world.add_collider(made.body, collider);
    return made;
}

// The centre is lowered by half.y, which keeps the top face at y 0 for whatever thickness is
// passed.
inline Made ground(World& world, std::uint64_t order = 1000, glm::vec3 half = {20, 0.5f, 20}) {
    return make(world, BodyKind::fixed, {0, -half.y, 0}, Box{half}, false, order);
}

// Every event of one kind seen over the steps recorded.
struct Tally {
    std::vector<Event> seen;

    void record(const World& world) {
        seen.insert(seen.end(), world.events().begin(), world.events().end());
    }
    void run(World& world, int steps) {
        for (int i = 0; i < steps; ++i) {
            world.step(dt);
            record(world);
        }
    }
    int count(EventType type) const {
        return int(std::count_if(seen.begin(), seen.end(), [&](const Event& e) { return e.type == type; }));
    }
    // The pair is matched in the given order. Asking for (b, a) does not count an event stored as
    // (a, b).
    int count(EventType type, ColliderId a, ColliderId b) const {
        return int(std::count_if(seen.begin(), seen.end(),
                                 [&](const Event& e) { return e.type == type && e.a == a && e.b == b; }));
    }
};

}  // namespace qx::phys::test
