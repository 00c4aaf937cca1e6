/*
 * Shifts texture offsets by the clock to make surfaces appear to flow.
 */
#include "effects/scroll_texture.hpp"

#include "foundation/literals.hpp"

namespace qx {

void ScrollTexture::start() { rend = get_component<MeshRenderer>(); }

// The offset comes from the total time, not from added steps: at speed 0.5 it is 1.5 after 3 s.
void ScrollTexture::update() { rend->material().set_texture_offset(props::MainTex, {0, engine().time().time() * scrollSpeed}); }

void FFCloudFlow::update() {
    if (auto* r = get_component<MeshRenderer>()) r->material().set_texture_offset(props::MainTex, {engine().time().time() * m_SpeedU, 0});
}

}  // namespace qx
