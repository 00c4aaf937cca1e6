/*
 * Gives the schema a single named operation, spawnerSingle, and no fields.
 */
#include "effects/instantiation1.hpp"

namespace qx {

void instantiation1::spawnerSingle() {}

void instantiation1::describe(Schema<instantiation1>& s) {
    s.operation("spawnerSingle", &instantiation1::spawnerSingle);
}

}  // namespace qx
