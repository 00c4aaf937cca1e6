#pragma once
// Switches a weapon system that starts inactive on, a moment after its own object starts.
#include "platform/reflection.hpp"

namespace qx {

class DelayedWeaponisation : public Behaviour {
public:
    Ref<GameObject> WeaponSystem;  // may be absent

    Routine delayed();

    void start() override;

    static void describe(Schema<DelayedWeaponisation>& s);
};

}  // namespace qx
