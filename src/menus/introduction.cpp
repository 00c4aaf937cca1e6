/*
 * One stored number decides at start whether the first panel opens or all panels are destroyed;
 * EndIntroductions stores the 1 that selects the latter from the next start on.
 */
#include "menus/introduction.hpp"

#include "foundation/pref_keys.hpp"
#include "menus/menu_support.hpp"
#include "platform/engine.hpp"
#include "platform/prefs.hpp"

namespace qx {

void Introduction::start() {
    const int seen = engine().prefs().get_int(keys::Quorlex_Introductions);
    // Any stored value other than 0 or 1 leaves the panels as they are.
    if (seen == 0) {
        require_at(introductions, 0, "Introduction.introductions")->set_active(true);
    } else if (seen == 1) {
        for (const Ref<GameObject>& panel : introductions) {
            if (panel) engine().destroy(*panel);
        }
    }
}

void Introduction::EndIntroductions() { engine().prefs().set_int(keys::Quorlex_Introductions, 1); }

void Introduction::describe(Schema<Introduction>& s) {
    s.field("introductions", &Introduction::introductions).operation("EndIntroductions", &Introduction::EndIntroductions);
}

}  // namespace qx
