#pragma once
// The row of stars on the screen and the end-of-level sequence.
#include "platform/reflection.hpp"

namespace qx {

class Scorer : public Behaviour {
public:
    void ReduceScore();

    static void describe(Schema<Scorer>& s);
};

}  // namespace qx
