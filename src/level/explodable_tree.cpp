/*
 * Gives the tree a random heading once, then breaks it by switching which of two objects is
 * active, destroying neither.
 */
#include "level/explodable_tree.hpp"

#include "foundation/literals.hpp"
#include "platform/physics/components.hpp"

namespace qx {

void ExplodableTree::start() {
    glm::vec3 e = transform().euler_angles();
    // Only the heading changes, in whole degrees; the placed tilt stays.
    e.y = static_cast<float>(engine().random().range(0, 360));
    transform().set_euler_angles(e);
}

void ExplodableTree::on_trigger_enter(Collider& other) {
    // Only the first two kinds of bullet break trees.
    if (!other.compare_tag(tags::bullet) && !other.compare_tag(tags::bullet1)) return;
    // Needs no hit flag: a later bullet just sets the same states again.
    Tree1->set_active(false);
    Tree2->set_active(true);
}

void ExplodableTree::describe(Schema<ExplodableTree>& s) {
    s.field("Tree1", &ExplodableTree::Tree1).field("Tree2", &ExplodableTree::Tree2);
}

}  // namespace qx
