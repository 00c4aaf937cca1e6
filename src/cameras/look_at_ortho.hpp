#pragma once
// A camera that looks at its target.
#include "platform/reflection.hpp"

namespace qx {

class LookAtOrtho : public Behaviour {
public:
    Ref<Transform> target;

    static void describe(Schema<LookAtOrtho>& s);
};

}  // namespace qx
