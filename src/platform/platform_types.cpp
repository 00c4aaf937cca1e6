#include "platform/physics/components.hpp"
#include "platform/reflection.hpp"

namespace qx {

// Every engine component type, one line each.
void register_platform_types(Registry& r) {
    r.add<Transform>("Transform");
    r.add<Rigidbody>("Rigidbody");
    r.add<Collider>("Collider");
    r.add<BoxCollider, Collider>("BoxCollider");
    r.add<SphereCollider, Collider>("SphereCollider");
    r.add<CapsuleCollider, Collider>("CapsuleCollider");
    r.add<MeshCollider, Collider>("MeshCollider");
    r.add<TerrainCollider, Collider>("TerrainCollider");
    r.add<ConstantForce>("ConstantForce");
    r.add<Rail>("Rail");
}

}  // namespace qx
