/*
 * Registers the empty ReduceScore as an operation under that name.
 */
#include "level/scorer.hpp"

namespace qx {

void Scorer::ReduceScore() {}

void Scorer::describe(Schema<Scorer>& s) {
    s.operation("ReduceScore", &Scorer::ReduceScore);
}

}  // namespace qx
