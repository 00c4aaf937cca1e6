/*
 * Draws one entry of the list at start and makes it the skybox in the render settings.
 */
#include "effects/random_skybox.hpp"

#include "platform/render/render_settings.hpp"

namespace qx {

void RandomSkybox::start() {
    engine().system<RenderSettings>().set_skybox(require_at(skyboxes, engine().random().range(0, static_cast<int>(skyboxes.size())), "skyboxes"));
}

}  // namespace qx
