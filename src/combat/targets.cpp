/*
 * Gathers targets into two parallel lists, scans such a list for the nearest and records a shooter
 * with a target's Health.
 */
#include "combat/targets.hpp"

#include <algorithm>

#include "combat/aim_gun.hpp"
#include "combat/health.hpp"

namespace qx {

void gather_targets(Engine& engine, std::string_view tag, std::vector<Ref<GameObject>>& objects,
                    std::vector<Ref<Transform>>& transforms) {
    // Cleared first, so gathering again, as a reused missile does, adds no duplicates.
    objects.clear();
    transforms.clear();
    engine.each_with_tag(tag, [&](GameObject& go) {
        objects.emplace_back(&go);
        transforms.emplace_back(go.transform());
    });
}

void select_nearest(const std::vector<Ref<Transform>>& targets, glm::vec3 from, float limit, Ref<Transform>& selected) {
    for (const Ref<Transform>& t : targets) {
        Transform* target = t.get();
        if (!target) continue;
        const float d = glm::distance(target->position(), from);
        // The limit shrinks to each new best: from 100, distances 60, 40, 40 select the second,
        // since the third is not strictly nearer.
        if (d < limit) {
            selected = t;
            limit = d;
        }
    }
}

void register_shooter(const Transform& target, AimGun* shooter) {
    Health* health = target.game_object().get_component<Health>();
    if (!health) return;
    const Ref<AimGun> entry(shooter);
    if (std::find(health->activeShooters.begin(), health->activeShooters.end(), entry) == health->activeShooters.end())
        health->activeShooters.push_back(entry);
}

}  // namespace qx
