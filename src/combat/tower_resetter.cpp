/*
 * Offers Reset through the schema as its one named operation.
 */
#include "combat/tower_resetter.hpp"

namespace qx {

void TowerResetter::Reset() {}

void TowerResetter::describe(Schema<TowerResetter>& s) {
    s.operation("Reset", &TowerResetter::Reset);
}

}  // namespace qx
