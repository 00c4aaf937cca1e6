/*
 * Exposes AssignedNumber to the reflection schema as a field.
 */
#include "level/trailer_skull_death.hpp"

namespace qx {


void TrailerSkullDeath::describe(Schema<TrailerSkullDeath>& s) {
    s.field("AssignedNumber", &TrailerSkullDeath::AssignedNumber);
}

}  // namespace qx
