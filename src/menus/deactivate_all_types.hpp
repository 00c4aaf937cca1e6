#pragma once
// Switches groups of objects when something enters its trigger volume, and lets buttons switch
// single objects and disable or enable a group of buttons with a faded look.
#include <string>
#include <vector>

#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"

namespace qx {

class DeactivateAllTypes : public Behaviour {
public:
    std::vector<Ref<GameObject>> gates_activate;
    std::vector<Ref<GameObject>> gates_deactivate;
    std::vector<Ref<Button>> buttons;
    std::vector<Ref<Image>> buttonsImages;
    std::vector<Ref<Image>> buttonsImagesBackground;

    static constexpr glm::vec4 faded_white{1, 1, 1, 0.5f};
    static constexpr glm::vec4 white{1, 1, 1, 1};

    // The object by its path, as a button's event names it.
    void DeactivateThisObject(std::string thisObject);
    void ActivateThisObject(std::string thisObject);
    void DisableButtons();
    void EnableButtons();

    void on_trigger_enter(Collider& other) override;
    static void describe(Schema<DeactivateAllTypes>& s);

private:
    void set_buttons(bool on, glm::vec4 color);
};

}  // namespace qx
