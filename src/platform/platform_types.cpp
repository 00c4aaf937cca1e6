#include "platform/reflection.hpp"

namespace qx {

// Every engine component type, one line each.
void register_platform_types(Registry& r) {
    r.add<Transform>("Transform");
}

}  // namespace qx
