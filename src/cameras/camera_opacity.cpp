/*
 * Fades terrain that blocks the line from the camera to the train. Each update casts one ray; a
 * struck terrain piece becomes the current piece, gets the transparent shader at half alpha and is
 * tweened down to the target alpha. When the ray strikes another piece or something that is not
 * terrain, the earlier piece is tweened back to opaque. Its solid shader returns only in the
 * completion call of that tween.
 */
#include "cameras/camera_opacity.hpp"

#include "foundation/literals.hpp"
#include "platform/physics/components.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/tween.hpp"

namespace qx {

namespace {
MeshRenderer& renderer_of(GameObject* f) {
    GameObject& piece = require(f, "the faded piece");
    return require(piece.get_component<MeshRenderer>(), piece.path() + ": a renderer to fade");
}
}  // namespace

void CameraOpacity::start() {
    player = Ref<GameObject>(engine().find_with_tag(tags::GoodTrain));
    shaderDifuse = find_shader(shaders::ToonBasic);
    shaderTransparent = find_shader(shaders::TransparentDiffuse);
    PerspCam = Ref<Camera>(get_component<Camera>());
}

void CameraOpacity::update() {
    if (!PerspCam || !PerspCam->enabled()) return;
    const glm::vec3 from = transform().position();
    const glm::vec3 towards = player->transform().position() - from;
    // A zero vector has no direction to normalise, so a camera exactly at the train casts no ray.
    if (glm::length(towards) <= 0) return;
    PhysicsSystem& physics = engine().system<PhysicsSystem>();
    const int ignore = engine().layer_index("Ignore Raycast");
    // Clears the bit of the ignored layer: index 2 gives a mask with all bits but bit 2. A
    // negative index means there is no such layer, and nothing is masked out.
    const std::uint32_t mask = ignore >= 0 ? ~(1u << ignore) : phys::all_layers;
    const std::optional<RaycastHit> hit = physics.raycast(from, glm::normalize(towards), reach, mask);
    if (!hit) return;
    GameObject* struck = hit->game_object;
    const int terrain = engine().layer_index(layers::Terrain);
    if (terrain >= 0 && struck->layer == terrain) {
        mustFadeBack = true;
        if (o && o.get() != struck) FadeUp(o.get());
        o = Ref<GameObject>(struck);
        Material& m = renderer_of(struck).material();
        // Done only on the change of shader. Setting the alpha to 0.5 in each update would keep
        // throwing back the fade already made.
        if (&m.shader() != shaderTransparent) {
            m.set_shader(require(shaderTransparent, "the shader \"Transparent/Diffuse\""));
            glm::vec4 c = m.color();
            c.w = 0.5f;
            m.set_color(c);
        }
        FadeDown(struck);
    } else if (mustFadeBack) {
        // Cleared first, so the fade back starts once and not again in each update with a clear
        // view.
        mustFadeBack = false;
        if (o) FadeUp(o.get());
    }
}

void CameraOpacity::FadeUp(GameObject* f) {
    tween_alpha(renderer_of(f), 1, time, Ease::linear, {this, ops::SetDifuseShading, Ref<GameObject>(f)});
}

void CameraOpacity::FadeDown(GameObject* f) { tween_alpha(renderer_of(f), targetAlpha, time); }

void CameraOpacity::SetDifuseShading(GameObject* f) {
    Material& m = renderer_of(f).material();
    // A piece that was faded down again in the meantime is below full alpha and keeps the
    // transparent shader.
    if (m.color().w == 1.0f) m.set_shader(require(shaderDifuse, "the shader \"Toon/Basic\""));
}

void CameraOpacity::describe(Schema<CameraOpacity>& s) {
    s.field("player", &CameraOpacity::player)
        .field("shaderDifuse", &CameraOpacity::shaderDifuse)
        .field("shaderTransparent", &CameraOpacity::shaderTransparent)
        .field("targetAlpha", &CameraOpacity::targetAlpha)
        .field("time", &CameraOpacity::time)
        .field("o", &CameraOpacity::o)
        .field("mustFadeBack", &CameraOpacity::mustFadeBack)
        .field("PerspCam", &CameraOpacity::PerspCam)
        .operation("FadeUp", &CameraOpacity::FadeUp)
        .operation("FadeDown", &CameraOpacity::FadeDown)
        .operation("SetDifuseShading", &CameraOpacity::SetDifuseShading);
}

}  // namespace qx
