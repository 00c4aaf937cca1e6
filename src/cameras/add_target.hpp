#pragma once
// Makes its object a target of every friendly gun present at start.
#include "platform/reflection.hpp"

namespace qx {

class AddTarget : public Behaviour {
public:
    void start() override;
};

}  // namespace qx
