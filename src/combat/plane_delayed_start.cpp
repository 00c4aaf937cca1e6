/*
 * Makes Restart reachable by name through the schema, with no fields beside it.
 */
#include "combat/plane_delayed_start.hpp"

namespace qx {

void PlaneDelayedStart::Restart() {}

void PlaneDelayedStart::describe(Schema<PlaneDelayedStart>& s) {
    s.operation("Restart", &PlaneDelayedStart::Restart);
}

}  // namespace qx
