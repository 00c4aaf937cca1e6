/*
 * Plays the opening clip when any collider enters the trigger and the closing clip when any
 * collider leaves it.
 */
#include "trains/open_bridge.hpp"

#include "foundation/literals.hpp"
#include "platform/physics/components.hpp"

namespace qx {

void OpenBridge::on_trigger_enter(Collider&) { bridgeAnim->play(clips::Open); }
void OpenBridge::on_trigger_exit(Collider&) { bridgeAnim->play(clips::Close); }

void OpenBridge::describe(Schema<OpenBridge>& s) { s.field("bridgeAnim", &OpenBridge::bridgeAnim); }

}  // namespace qx
