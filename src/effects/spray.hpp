#pragma once
// A celebration spray set off at the end of a level.
#include "platform/reflection.hpp"

namespace qx {

class Spray : public Behaviour {
public:
    void emitSpray();

    static void describe(Schema<Spray>& s);
};

}  // namespace qx
