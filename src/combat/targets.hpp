#pragma once
// What the weapons share about their targets: gathering them by tag, picking the nearest, and
// telling a target's Health who aims at it.
#include <string_view>
#include <vector>

#include "platform/engine.hpp"

namespace qx {

class AimGun;

// Every active object with the tag, and its transform, in the same order.
void gather_targets(Engine& engine, std::string_view tag, std::vector<Ref<GameObject>>& objects,
                    std::vector<Ref<Transform>>& transforms);

// The nearest existing target strictly nearer than limit, the earlier of equals; selected
// keeps its value when none is that near.
void select_nearest(const std::vector<Ref<Transform>>& targets, glm::vec3 from, float limit, Ref<Transform>& selected);

// Adds the shooter (which may be absent) to the activeShooters of the target's Health unless
// it is there already; a target without Health is left alone.
void register_shooter(const Transform& target, AimGun* shooter);

}  // namespace qx
