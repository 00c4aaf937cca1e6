#include "menus/display_loading_progress.hpp"

#include <cmath>

#include "menus/scene_loader_async.hpp"
#include "platform/engine.hpp"

namespace qx {

void DisplayLoadingProgress::start() {
    LoadingText = get_component<Text>();
    if (!LoadingText) engine().destroy(game_object());
}

void DisplayLoadingProgress::update() {
    if (!LoadingText) return;  // going: it had no text
    // Asking for the loader makes one when the loading screen was opened on its own: it shows 0%.
    SceneLoaderAsync* loader = SceneLoaderAsync::Instance();
    const float progress = loader ? std::round(loader->LoadingProgress()) : 0;
    LoadingText->text = std::to_string(static_cast<int>(progress)) + "%";
    slider->set_value(progress);
}

void DisplayLoadingProgress::describe(Schema<DisplayLoadingProgress>& s) {
    s.field("LoadingText", &DisplayLoadingProgress::LoadingText).field("slider", &DisplayLoadingProgress::slider);
}

}  // namespace qx
