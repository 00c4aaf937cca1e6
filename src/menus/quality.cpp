/*
 * Turns a slider value into a platform quality level by dropping the fraction and subtracting one:
 * 2.5 gives 1. A stored 0 counts as none.
 */
#include "menus/quality.hpp"

#include "foundation/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "platform/render/render_settings.hpp"

namespace qx {

void apply_quality(Engine& engine, float slider_value) {
    engine.system<QualitySettings>().set_level(static_cast<int>(slider_value) - 1);
}

void apply_stored_quality(Engine& engine) {
    const float stored = engine.prefs().get_float(keys::qualityLevelQuorlex);
    if (stored != 0.0f) apply_quality(engine, stored);
}

}  // namespace qx
