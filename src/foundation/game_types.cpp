#include "foundation/game_types.hpp"

#include "effects/rotate_object.hpp"
#include "foundation/object_pooler.hpp"
#include "platform/reflection.hpp"

namespace qx {

// Every game behaviour type, one line each.
void register_game_types() {
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<ObjectPooler>("ObjectPooler");
        r.add<PoolObject>("PoolObject");
        r.add<RotateObject>("RotateObject");
        return true;
    }();
    (void)once;
}

}  // namespace qx
