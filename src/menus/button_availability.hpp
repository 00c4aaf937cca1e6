#pragma once
// Greys a button out for good once a stored number has reached a threshold.
#include <string>

#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/selectable.hpp"

namespace qx {

class ButtonAvailability : public Behaviour {
public:
    Ref<Image> buttonImage;
    Ref<Image> buttonImageBack;
    std::string PreferenceName;  // a stored integer
    int PreferenceInt = 0;       // the threshold
    Ref<Button> button;

    static constexpr glm::vec4 unavailable_tint{0, 0.73f, 0.97f, 0.5f};

    void on_enable() override;
    static void describe(Schema<ButtonAvailability>& s);
};

}  // namespace qx
