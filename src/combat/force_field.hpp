#pragma once
// The player's shield: charges, the bubbles around the train and whether it is on.
#include <vector>

#include "platform/reflection.hpp"

namespace qx {

class ForceField : public Behaviour {
public:
    std::vector<Ref<GameObject>> ForceFields;
    bool isActive = false;

    void ActivateButton();

    static void describe(Schema<ForceField>& s);
};

}  // namespace qx
