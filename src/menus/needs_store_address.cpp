/*
 * Checks once, in awake, and deactivates its own game object.
 */
#include "menus/needs_store_address.hpp"

#include "platform/engine.hpp"

namespace qx {

void NeedsStoreAddress::awake() {
    if (!engine().app().has_store_address()) game_object().set_active(false);
}

}  // namespace qx
