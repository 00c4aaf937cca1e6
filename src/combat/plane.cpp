/*
 * Publishes the bombing flag and stop operation to the schema under fixed names.
 */
#include "combat/plane.hpp"

namespace qx {

void Plane::StopBombing() {}

void Plane::describe(Schema<Plane>& s) {
    s.field("canDropBombs", &Plane::canDropBombs).operation("StopBombing", &Plane::StopBombing);
}

}  // namespace qx
