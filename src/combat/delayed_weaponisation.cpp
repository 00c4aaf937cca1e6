/*
 * start launches a routine that waits a tenth of a second; WeaponSystem is looked up after the
 * wait, and an empty reference is skipped.
 */
#include "combat/delayed_weaponisation.hpp"

namespace qx {

void DelayedWeaponisation::start() { start_routine(delayed()); }

Routine DelayedWeaponisation::delayed() {
    co_await seconds(0.1f);
    if (GameObject* weapons = WeaponSystem.get()) weapons->set_active(true);
}

void DelayedWeaponisation::describe(Schema<DelayedWeaponisation>& s) {
    s.field("WeaponSystem", &DelayedWeaponisation::WeaponSystem).operation("delayed", &DelayedWeaponisation::delayed);
}

}  // namespace qx
