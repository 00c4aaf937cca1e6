/*
 * Sets one opaque dark grey as the ambient light, once, at start.
 */
#include "effects/ambient_lighting.hpp"

#include "platform/render/render_settings.hpp"

namespace qx {

void AmbientLighting::start() { engine().system<RenderSettings>().set_ambient({0.2f, 0.2f, 0.2f, 1}); }

}  // namespace qx
