/*
 * Registers trainBotting with the schema, making it reachable by name.
 */
#include "cameras/center_marker.hpp"

namespace qx {


void CenterMarker::describe(Schema<CenterMarker>& s) {
    s.field("trainBotting", &CenterMarker::trainBotting);
}

}  // namespace qx
