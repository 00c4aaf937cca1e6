/*
 * Registers the target reference with the schema under its name.
 */
#include "cameras/look_at_ortho.hpp"

namespace qx {


void LookAtOrtho::describe(Schema<LookAtOrtho>& s) {
    s.field("target", &LookAtOrtho::target);
}

}  // namespace qx
