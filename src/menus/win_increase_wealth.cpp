/*
 * Loads the workshop scene when the OpenWorkshop operation is called; the remaining members are
 * only registered as fields and take no part in that.
 */
#include "menus/win_increase_wealth.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"

namespace qx {

void WinIncreaseWealth::OpenWorkshop() { engine().load_scene(scenes::Workshop); }

// The operation is registered under a text name, so renaming it here also changes the name by
// which it is looked up.
void WinIncreaseWealth::describe(Schema<WinIncreaseWealth>& s) {
    s.field("wealthText", &WinIncreaseWealth::wealthText)
        .field("currentWealth", &WinIncreaseWealth::currentWealth)
        .field("winBonus", &WinIncreaseWealth::winBonus)
        .field("newWealthLevel", &WinIncreaseWealth::newWealthLevel)
        .field("scrollSpeed", &WinIncreaseWealth::scrollSpeed)
        .field("counter2", &WinIncreaseWealth::counter2)
        .field("audioClip", &WinIncreaseWealth::audioClip)
        .field("audioSource", &WinIncreaseWealth::audioSource)
        .field("WorkshopButtons", &WinIncreaseWealth::WorkshopButtons)
        .operation("OpenWorkshop", &WinIncreaseWealth::OpenWorkshop);
}

}  // namespace qx
