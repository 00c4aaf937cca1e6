/*
 * Opens the menu or the settings, or quits, and on start sets game time running and fills in a
 * missing quality setting.
 */
#include "menus/pre_menu.hpp"

#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "menus/menu_support.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"

namespace qx {

void PreMenu::start() {
    resume_game_time(engine());
    Prefs& prefs = engine().prefs();
    // A value of 0 counts as not set; the 4 stored in its place stands for quality level 3.
    if (prefs.get_float(keys::qualityLevelQuorlex) == 0.0f) prefs.set_float(keys::qualityLevelQuorlex, 4.0f);
}

void PreMenu::Play() { engine().load_scene(scenes::Menu); }
void PreMenu::Settings() { engine().load_scene(scenes::Settings); }
void PreMenu::Quit() { engine().app().quit(); }

void PreMenu::describe(Schema<PreMenu>& s) {
    s.operation("Play", &PreMenu::Play).operation("Settings", &PreMenu::Settings).operation("Quit", &PreMenu::Quit);
}

}  // namespace qx
