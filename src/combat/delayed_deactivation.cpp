/*
 * start only launches the routine; the wait happens inside it, so the game runs on until
 * secondsDelay has passed and the object is switched off.
 */
#include "combat/delayed_deactivation.hpp"

namespace qx {

void DelayedDeactivation::start() { start_routine(delayed()); }

Routine DelayedDeactivation::delayed() {
    co_await seconds(secondsDelay);
    game_object().set_active(false);
}

void DelayedDeactivation::describe(Schema<DelayedDeactivation>& s) {
    s.field("secondsDelay", &DelayedDeactivation::secondsDelay).operation("delayed", &DelayedDeactivation::delayed);
}

}  // namespace qx
