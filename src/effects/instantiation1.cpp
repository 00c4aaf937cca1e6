/*
 * Draws a random template and a random spawn point and puts a pickup there. At start the points
 * are gathered by tag, FillTransforms turns them into candidates, and spawner places the first
 * batch. Later single pickups go through spawnerSingle; both end in place, which reuses a spent
 * copy where it can. The candidate list spawnTR is shared: the spawner fills and uses it up while
 * InstantiationPoint takes entries out and puts them back as the train passes.
 */
#include "effects/instantiation1.hpp"

#include <algorithm>

#include "foundation/literals.hpp"
#include "level/star_contact.hpp"
#include "platform/engine.hpp"
#include "platform/physics/components.hpp"

namespace qx {

void instantiation1::start() {
    for (GameObject* p : engine().find_all_with_tag(tags::InstantiationPoint)) spawnGO.emplace_back(p);
    start_routine(FillTransforms());
}

Routine instantiation1::FillTransforms() {
    co_await next_frame();
    for (const Ref<GameObject>& p : spawnGO) spawnTR.emplace_back(p ? &p->transform() : nullptr);
    // A point whose trigger fires during this wait is out of the list before the first draw.
    co_await seconds(0.1f);
    spawner();
}

GameObject* instantiation1::spent_copy_of(const GameObject& from) const {
    for (const Placed& p : placed_) {
        // Skips copies of other templates, copies that no longer exist and copies still switched
        // on.
        if (p.from != &from || !p.copy || p.copy->active_self()) continue;
        // Being switched off is not enough: Lift must be set too, so a pickup that was hidden
        // without it is left alone. A template without a StarContact is built anew each time.
        if (const StarContact* pickup = p.copy->get_component<StarContact>(); pickup && pickup->Lift) return p.copy.get();
    }
    return nullptr;
}

// Both arguments are indices into the current lists, so the caller must draw them from non-empty
// lists and leave the lists unchanged until this returns.
GameObject& instantiation1::place(std::size_t star, std::size_t candidate) {
    const Transform& at = *require_at(spawnTR, candidate, "instantiation1.spawnTR");
    GameObject& from = *require_at(Stars, star, "instantiation1.Stars");
    // A taken pickup that has switched itself off comes back as good as a new copy, so a long
    // level neither piles up spent pickups nor builds a new one for every pickup taken.
    if (GameObject* spent = spent_copy_of(from)) {
        // Rearming and moving come before switching on, so the pickup does not appear at its old
        // place or in its spent state.
        spent->get_component<StarContact>()->Rearm();
        spent->transform().set_position_and_rotation(at.position(), at.rotation());
        spent->set_active(true);
        return *spent;
    }
    GameObject& copy = engine().instantiate(from, at.position(), at.rotation());
    // Only copies recorded here can be found by spent_copy_of later.
    placed_.push_back({Ref<GameObject>(from), Ref<GameObject>(copy)});
    return copy;
}

void instantiation1::spawner() {
    Random& random = engine().random();
    // The bound falls as the count rises: a quantity q places q / 2 + 1 pickups.
    for (int i = 0; i <= quantity && !Stars.empty() && !spawnTR.empty(); ++i) {
        // From a quantity of 4 the passes run with i = 0, 1 and 2 while quantity falls to 3, 2 and
        // 1; then 3 exceeds 1 and the loop ends with three pickups. The lowered quantity stays, so
        // a further call starts from 1.
        quantity -= 1;
        const int a = random.range(0, static_cast<int>(Stars.size()));
        const int b = random.range(0, static_cast<int>(spawnTR.size()));
        place(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
        // Removing the entry keeps this batch from drawing it again. It must follow place, which
        // still looks the point up by this index.
        spawnTR.erase(spawnTR.begin() + b);
    }
}

void instantiation1::spawnerSingle() {
    if (Stars.empty()) return;
    Random& random = engine().random();
    const int a = random.range(0, static_cast<int>(Stars.size()));
    // Every point is listed again, so even the one under the train may take the new pickup.
    for (const Ref<GameObject>& p : spawnGO) spawnTR.emplace_back(p ? &p->transform() : nullptr);
    if (spawnTR.empty()) return;
    // Unlike in spawner, the chosen entry stays listed, so a later draw may pick the same point.
    const int b = random.range(0, static_cast<int>(spawnTR.size()));
    place(static_cast<std::size_t>(a), static_cast<std::size_t>(b));
}

// The quantity drops once before the wait and again for each pickup in spawner: if nothing else
// changes it, 4 becomes 3 and two pickups follow.
Routine instantiation1::spawnerPause() {
    quantity -= 1;
    co_await seconds(TimeSpace);
    spawner();
}

void instantiation1::describe(Schema<instantiation1>& s) {
    s.field("Stars", &instantiation1::Stars)
        .field("spawnGO", &instantiation1::spawnGO)
        .field("spawnTR", &instantiation1::spawnTR)
        .field("TimeSpace", &instantiation1::TimeSpace)
        .field("quantity", &instantiation1::quantity)
        .operation("spawnerSingle", &instantiation1::spawnerSingle)
        .operation("spawner", &instantiation1::spawner)
        .operation("spawnerPause", &instantiation1::spawnerPause)
        .operation("FillTransforms", &instantiation1::FillTransforms);
}

// ---- InstantiationPoint ----

void InstantiationPoint::on_trigger_enter(Collider& other) {
    if (!other.game_object().compare_tag(tags::WeaponsTargetGood)) return;
    std::vector<Ref<Transform>>& candidates = instantiator->spawnTR;
    // One entry goes for each tagged collider that enters; a point no longer listed is simply
    // passed over.
    if (auto it = std::find(candidates.begin(), candidates.end(), &transform()); it != candidates.end()) candidates.erase(it);
    isAvailable = false;
}

void InstantiationPoint::on_trigger_exit(Collider& other) {
    if (!other.game_object().compare_tag(tags::WeaponsTargetGood)) return;
    // An entry is added even if spawner had used this point up, which makes it a candidate again.
    instantiator->spawnTR.emplace_back(transform());
    isAvailable = true;
}

void InstantiationPoint::describe(Schema<InstantiationPoint>& s) {
    s.field("isAvailable", &InstantiationPoint::isAvailable).field("instantiator", &InstantiationPoint::instantiator);
}

}  // namespace qx
