/*
 * Gathers the renderers below this object once at start, then lowers their alpha every frame until
 * a timer deactivates the object.
 */
#include "level/wreck.hpp"

#include "platform/render/mesh_renderer.hpp"

namespace qx {

void Wreck::start() {
    // Emptied first, so that a repeated start cannot list a renderer twice and fade it at double
    // speed.
    parts_.clear();
    for (MeshRenderer* r : game_object().get_components_in_children<MeshRenderer>()) parts_.emplace_back(r);
    start_routine(DieTime());
}

Routine Wreck::DieTime() {
    co_await seconds(15);
    game_object().set_active(false);
}

void Wreck::update() {
    // The alpha is not clamped.
    const float loss = fadePerSecond * engine().time().delta();
    for (const Ref<MeshRenderer>& r : parts_) {
        if (!r) continue;
        Material& m = r->material();
        glm::vec4 c = m.color();
        // At the default rate an alpha of 1 reaches 0 after 0.4 s and then goes negative.
        c.w -= loss;
        m.set_color(c);
    }
}

void Wreck::describe(Schema<Wreck>& s) {
    s.field("fadePerSecond", &Wreck::fadePerSecond).operation("DieTime", &Wreck::DieTime);
}

}  // namespace qx
