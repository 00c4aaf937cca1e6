/*
 * Loads the menu scene directly, with no loading screen, when its one registered operation is
 * called.
 */
#include "menus/return_to_menu.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"

namespace qx {

void ReturnToMenu::ReturnToMenuScript() { engine().load_scene(scenes::Menu); }

void ReturnToMenu::describe(Schema<ReturnToMenu>& s) {
    s.operation("ReturnToMenuScript", &ReturnToMenu::ReturnToMenuScript);
}

}  // namespace qx
