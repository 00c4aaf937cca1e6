#include "effects/random_skybox.hpp"

#include "foundation/scene_lists.hpp"
#include "platform/render/render_settings.hpp"

namespace qx {

void RandomSkybox::start() {
    engine().system<RenderSettings>().set_skybox(random_element(skyboxes, engine().random(), "skyboxes"));
}

}  // namespace qx
