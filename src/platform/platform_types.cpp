#include "platform/animation/animator.hpp"
#include "platform/audio/audio_source.hpp"
#include "platform/camera.hpp"
#include "platform/nav/navigation.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/physics/components.hpp"
#include "platform/reflection.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_transform.hpp"
#include "platform/ui/scroll_rect.hpp"
#include "platform/ui/selectable.hpp"
#include "platform/ui/slider.hpp"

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
    r.add<NavMeshSource>("NavMeshSource");
    r.add<NavMeshAgent>("NavMeshAgent");
    r.add<AudioSource>("AudioSource");
    r.add<ParticleSystem>("ParticleSystem");
    r.add<Animation>("Animation");
    r.add<Animator>("Animator");
    r.add<MeshRenderer>("MeshRenderer");
    r.add<Light>("Light");
    r.add<Camera>("Camera");
    r.add<RectTransform>("RectTransform");
    r.add<Canvas>("Canvas");
    r.add<Graphic>("Graphic");
    r.add<Image, Graphic>("Image");
    r.add<Text, Graphic>("Text");
    r.add<Selectable>("Selectable");
    r.add<Button, Selectable>("Button");
    r.add<Slider, Selectable>("Slider");
    r.add<InputField, Selectable>("InputField");
    r.add<ScrollRect>("ScrollRect");
}

}  // namespace qx
