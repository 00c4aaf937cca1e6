/*
 * Draws one wagon at start, records it in wagon and deactivates every other entry present, leaving
 * the chosen one's active state untouched.
 */
#include "trains/select_wagon.hpp"

#include "platform/engine.hpp"

namespace qx {

void SelectWagon::start() {
    wagon = require_at(wagons, engine().random().range(0, static_cast<int>(wagons.size())), "wagons");
    for (const Ref<GameObject>& w : wagons) {
        if (w && !(w == wagon)) w->set_active(false);
    }
}

void SelectWagon::describe(Schema<SelectWagon>& s) { s.field("wagons", &SelectWagon::wagons).field("wagon", &SelectWagon::wagon); }

}  // namespace qx
