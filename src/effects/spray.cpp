/*
 * Puts emitSpray in the schema so it can be called by name.
 */
#include "effects/spray.hpp"

namespace qx {

void Spray::emitSpray() {}

void Spray::describe(Schema<Spray>& s) {
    s.operation("emitSpray", &Spray::emitSpray);
}

}  // namespace qx
