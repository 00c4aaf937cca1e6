#include "trains/select_wagon.hpp"

#include "foundation/scene_lists.hpp"
#include "platform/engine.hpp"

namespace qx {

void SelectWagon::start() {
    wagon = random_element(wagons, engine().random(), "wagons");
    for (const Ref<GameObject>& w : wagons) {
        if (w && !(w == wagon)) w->set_active(false);
    }
}

void SelectWagon::describe(Schema<SelectWagon>& s) { s.field("wagons", &SelectWagon::wagons).field("wagon", &SelectWagon::wagon); }

}  // namespace qx
