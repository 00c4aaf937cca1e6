#pragma once
// The loading screen's percentage and bar, following the shared loader.
#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/slider.hpp"

namespace qx {

class DisplayLoadingProgress : public Behaviour {
public:
    Ref<Text> LoadingText;  // the text of its own object
    Ref<Slider> slider;     // 0 to 100

    void start() override;
    void update() override;
    static void describe(Schema<DisplayLoadingProgress>& s);
};

}  // namespace qx
