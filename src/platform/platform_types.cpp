/*
 * Fills the Registry passed in by the caller with one template call per type and keeps no state of
 * its own. Where a call has a second argument, that type has already been added by itself on an
 * earlier line, so each family runs from the general type to the specific ones.
 */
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
    r.add<Transform>();
    r.add<Rigidbody>();
    r.add<Collider>();
    r.add<BoxCollider, Collider>();
    r.add<SphereCollider, Collider>();
    r.add<CapsuleCollider, Collider>();
    r.add<MeshCollider, Collider>();
    r.add<TerrainCollider, Collider>();
    // Looked up from namespace qx, so this is not the plain force struct of the same name in
    // qx::phys.
    r.add<ConstantForce>();
    r.add<Rail>();
    r.add<NavMeshSource>();
    r.add<NavMeshAgent>();
    r.add<AudioSource>();
    r.add<ParticleSystem>();
    r.add<Animation>();
    r.add<Animator>();
    r.add<MeshRenderer>();
    r.add<Light>();
    r.add<Camera>();
    r.add<RectTransform>();
    r.add<Canvas>();
    r.add<Graphic>();
    r.add<Image, Graphic>();
    r.add<Text, Graphic>();
    r.add<Selectable>();
    r.add<Button, Selectable>();
    r.add<Slider, Selectable>();
    r.add<InputField, Selectable>();
    // Names no second type, unlike the Selectable group just above.
    r.add<ScrollRect>();
}

}  // namespace qx
