/*
 * Measures the gaps between neighbouring bodies, then moves each follower along its own forward
 * direction by the distance correct_gap returns. Gap i lies between bodies i and i + 1, and
 * drop_absent_wagons keeps that pairing when it removes a wagon.
 */
#include "trains/wagon_chain.hpp"

#include <algorithm>

#include "platform/math.hpp"

namespace qx {

GapCorrection correct_gap(float g, float initial_gap, float speed_inversion, float step, float jump_factor) {
    // With an initial gap of 6, speed_inversion 0.1 and step 0.5, a gap of 7 is over 6.6 and gives
    // 0.5 * 1.7 = 0.85, a gap of 5 is under 5.4 and gives 0.5 * 0.5 = 0.25, and anything between
    // moves by 0.5.
    if (g > 1.1f * initial_gap) {
        // Too far behind: catch up, and past the jump distance hop onto the body in front.
        return {step * (std::clamp(g, -10.0f, 10.0f) * speed_inversion + 1), g > jump_factor * initial_gap};
    }
    if (g < 0.9f * initial_gap) return {step * (1 - speed_inversion * g), false};  // too close
    return {step, false};
}

void drop_absent_wagons(std::vector<Ref<Rigidbody>>& bodies, std::vector<float>& gaps) {
    // Goes from the back, so an erase does not shift the elements still to be checked.
    for (std::size_t k = bodies.size(); k-- > 1;) {
        if (bodies[k]) continue;
        bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(k));
        if (k - 1 < gaps.size()) gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(k - 1));
    }
}

void drag_wagon_chain(const WagonChainRules& rules, const std::vector<Ref<Rigidbody>>& bodies,
                      std::vector<float>& gaps, float initial_gap, float speed_inversion, float step) {
    // Measured before any follower moves, so this step's corrections show only in the next step's
    // gaps.
    for (std::size_t i = 0; i < gaps.size(); ++i) {
        Rigidbody* a = i < bodies.size() ? bodies[i].get() : nullptr;
        Rigidbody* b = i + 1 < bodies.size() ? bodies[i + 1].get() : nullptr;
        if (a && b) gaps[i] = glm::distance(a->position(), b->position());
        else if (rules.missing_gap >= 0) gaps[i] = rules.missing_gap;
    }
    for (std::size_t i = 0; i < gaps.size() && i + 1 < bodies.size(); ++i) {
        Rigidbody* front = bodies[i].get();
        Rigidbody* follower = bodies[i + 1].get();
        if (!front || !follower) continue;
        const GapCorrection c = correct_gap(gaps[i], initial_gap, speed_inversion, step, rules.jump_factor);
        if (rules.move_bodies) {
            const glm::quat r = follower->rotation();
            follower->set_position_and_rotation(follower->position() + forward(r) * c.distance, r);
            // The jump replaces the pull just made.
            if (c.jump) follower->set_position_and_rotation(front->position(), front->rotation());
        } else {
            Transform& ft = follower->transform();
            ft.set_position(ft.position() + ft.forward() * c.distance);
            if (c.jump) ft.set_position_and_rotation(front->transform().position(), front->transform().rotation());
        }
    }
}

}  // namespace qx
