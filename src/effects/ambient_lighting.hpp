#pragma once
#include "platform/reflection.hpp"

namespace qx {

// A flat, dim ambient light for the scene.
class AmbientLighting : public Behaviour {
public:
    void start() override;
    static void describe(Schema<AmbientLighting>&) {}
};

}  // namespace qx
