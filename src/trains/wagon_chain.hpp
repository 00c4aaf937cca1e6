#pragma once
// The wagon chain both kinds of train drag behind their locomotive: each step every follower
// is pulled to its gap behind the body in front, and hops onto it when left too far behind.
// The player's train and enemy trains differ only in the rules below.
#include <vector>

#include "platform/physics/components.hpp"

namespace qx {

// How far a follower moves in a step whose locomotive moves by step, for a measured gap g.
// jump_factor says how far behind a follower must be (times the initial gap) to jump onto the
// body in front.
struct GapCorrection {
    float distance;
    bool jump;
};
GapCorrection correct_gap(float g, float initial_gap, float speed_inversion, float step, float jump_factor);

// Drops every absent wagon body from the chain with the gap that led to it (body k takes gap
// k - 1); the locomotive at element 0 stays.
void drop_absent_wagons(std::vector<Ref<Rigidbody>>& bodies, std::vector<float>& gaps);

struct WagonChainRules {
    float jump_factor;
    // A gap whose bodies are missing: measured as this, or (below 0) left as it was.
    float missing_gap;
    // Followers move as their bodies (true) or as their objects' transforms.
    bool move_bodies;
};

// One step of the chain after the locomotive has moved: measures every gap, then corrects
// each follower in order from the front.
void drag_wagon_chain(const WagonChainRules& rules, const std::vector<Ref<Rigidbody>>& bodies,
                      std::vector<float>& gaps, float initial_gap, float speed_inversion, float step);

}  // namespace qx
