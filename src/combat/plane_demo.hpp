#pragma once
// A display plane whose propeller blurs while its engine runs.
#include "platform/reflection.hpp"

namespace qx {

class PlaneDemo : public Behaviour {
public:
    Ref<GameObject> prop;
    Ref<GameObject> propBlured;
    bool engenOn = false;

    void update() override;

    static void describe(Schema<PlaneDemo>& s);
};

}  // namespace qx
