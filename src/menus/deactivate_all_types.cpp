/*
 * Switches objects and buttons from two sides: a trigger volume flips two prepared lists, and
 * named operations act on one object or on the whole button group. The single-object operations
 * share one lookup, which also has to reach inactive objects. The group operations share one
 * setter, so that the enabled state and the tint change together.
 */
#include "menus/deactivate_all_types.hpp"

#include "platform/engine.hpp"

namespace qx {

// Any collider sets this off. Activation runs first, so an object in both lists ends up inactive.
void DeactivateAllTypes::on_trigger_enter(Collider&) {
    for (const Ref<GameObject>& go : gates_activate) go->set_active(true);
    for (const Ref<GameObject>& go : gates_deactivate) go->set_active(false);
}

namespace {
// Panels to show are inactive, so a bare name also finds an inactive top-level object.
GameObject& named_object(const Engine& engine, const std::string& path) {
    // Only a name without a slash is compared with the roots, and the first match wins; a path, or
    // a name no root has, goes to the engine's own search.
    if (path.find('/') == std::string::npos) {
        for (GameObject* root : engine.roots()) {
            if (root->name == path) return *root;
        }
    }
    return require(engine.find(path), "no object \"" + path + "\" in the scene");
}
}  // namespace

void DeactivateAllTypes::DeactivateThisObject(std::string thisObject) {
    named_object(engine(), thisObject).set_active(false);
}

void DeactivateAllTypes::ActivateThisObject(std::string thisObject) { named_object(engine(), thisObject).set_active(true); }

void DeactivateAllTypes::set_buttons(bool on, glm::vec4 color) {
    for (const Ref<Button>& b : buttons) b->set_enabled(on);
    // Iterates over pointers to the two lists, so neither vector is copied.
    for (const auto* images : {&buttonsImages, &buttonsImagesBackground}) {
        for (const Ref<Image>& image : *images) image->color = color;
    }
}

void DeactivateAllTypes::DisableButtons() { set_buttons(false, faded_white); }
void DeactivateAllTypes::EnableButtons() { set_buttons(true, white); }

void DeactivateAllTypes::describe(Schema<DeactivateAllTypes>& s) {
    s.field("gates_activate", &DeactivateAllTypes::gates_activate)
        .field("gates_deactivate", &DeactivateAllTypes::gates_deactivate)
        .field("buttons", &DeactivateAllTypes::buttons)
        .field("buttonsImages", &DeactivateAllTypes::buttonsImages)
        .field("buttonsImagesBackground", &DeactivateAllTypes::buttonsImagesBackground)
        .operation("DeactivateThisObject", &DeactivateAllTypes::DeactivateThisObject)
        .operation("ActivateThisObject", &DeactivateAllTypes::ActivateThisObject)
        .operation("DisableButtons", &DeactivateAllTypes::DisableButtons)
        .operation("EnableButtons", &DeactivateAllTypes::EnableButtons);
}

}  // namespace qx
