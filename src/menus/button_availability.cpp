/*
 * Compares a stored integer with a threshold at each enabling and, once it is reached, tints both
 * images and disables the button; nothing here reverses that.
 */
#include "menus/button_availability.hpp"

#include "platform/engine.hpp"
#include "platform/prefs.hpp"

namespace qx {

// Also when it first becomes active: every activation is an enabling.
void ButtonAvailability::on_enable() {
    // With a threshold of 2, a stored 1 leaves the button alone, while 2 or more greys it out.
    if (engine().prefs().get_int(PreferenceName) < PreferenceInt) return;
    buttonImage->color = unavailable_tint;
    buttonImageBack->color = unavailable_tint;
    button->set_enabled(false);
}

void ButtonAvailability::describe(Schema<ButtonAvailability>& s) {
    s.field("buttonImage", &ButtonAvailability::buttonImage)
        .field("buttonImageBack", &ButtonAvailability::buttonImageBack)
        .field("PreferenceName", &ButtonAvailability::PreferenceName)
        .field("PreferenceInt", &ButtonAvailability::PreferenceInt)
        .field("button", &ButtonAvailability::button);
}

}  // namespace qx
