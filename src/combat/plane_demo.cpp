/*
 * Shows either the plain propeller or the blurred one each frame, as engenOn says, and spins the
 * blurred one at a rate independent of frame rate.
 */
#include "combat/plane_demo.hpp"

#include "platform/engine.hpp"

namespace qx {

void PlaneDemo::update() {
    prop->set_active(!engenOn);
    propBlured->set_active(engenOn);
    if (engenOn) propBlured->transform().rotate({engine().time().delta() * 1000, 0, 0});
}

void PlaneDemo::describe(Schema<PlaneDemo>& s) {
    s.field("prop", &PlaneDemo::prop).field("propBlured", &PlaneDemo::propBlured).field("engenOn", &PlaneDemo::engenOn);
}

}  // namespace qx
