/*
 * Hands the preference store to erase_all_progress once, at start.
 */
#include "menus/delete_all_preferences.hpp"

#include "foundation/pref_keys.hpp"
#include "platform/engine.hpp"

namespace qx {

void DeleteAllPreferences::start() { erase_all_progress(engine().prefs()); }

}  // namespace qx
