#pragma once
// Erases the whole preference store when the scene that holds it starts.
#include "platform/reflection.hpp"

namespace qx {

class DeleteAllPreferences : public Behaviour {
public:
    void start() override;
};

}  // namespace qx
