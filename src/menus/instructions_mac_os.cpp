/*
 * Activates the instructions at start on a desktop; elsewhere their state stays as the scene has
 * it.
 */
#include "menus/instructions_mac_os.hpp"

#include "platform/engine.hpp"

namespace qx {

void Instructions_MacOS::start() {
    if (engine().app().desktop()) instructionsMACOS->set_active(true);
}

void Instructions_MacOS::describe(Schema<Instructions_MacOS>& s) {
    s.field("instructionsMACOS", &Instructions_MacOS::instructionsMACOS);
}

}  // namespace qx
