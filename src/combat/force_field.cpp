/*
 * Registers the shield's fields and its button operation by name.
 */
#include "combat/force_field.hpp"

namespace qx {

// Calling this leaves isActive unchanged.
void ForceField::ActivateButton() {}

void ForceField::describe(Schema<ForceField>& s) {
    s.field("ForceFields", &ForceField::ForceFields)
        .field("isActive", &ForceField::isActive)
        .operation("ActivateButton", &ForceField::ActivateButton);
}

}  // namespace qx
