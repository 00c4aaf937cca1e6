#pragma once
// A zone that switches entering train bodies between upright and wall running.
#include "platform/reflection.hpp"

namespace qx {

class ReOrientation : public Behaviour {
public:
    bool xMode = false;
    bool normalMode = false;
    bool zMode = false;

    void on_trigger_enter(Collider& other) override;
    static void describe(Schema<ReOrientation>& s);
};

}  // namespace qx
