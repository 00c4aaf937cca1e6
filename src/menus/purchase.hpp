#pragma once
// The settings screen: difficulty and quality on two sliders, the progress reset, and the way to
// the menu and the workshop. Other screens use it too, with some of its texts and sliders unset.
#include "platform/reflection.hpp"
#include "platform/ui/graphic.hpp"
#include "platform/ui/slider.hpp"

namespace qx {

class Purchase : public Behaviour {
public:
    Ref<Text> number;         // the difficulty
    Ref<Text> qualityNumber;  // the quality
    Ref<Slider> mSlider;      // difficulty, 0 to 4
    Ref<Slider> qSlider;      // quality; value v selects the quality level v - 1
    Ref<Text> resetText;

    void SpeedSlider(float value);
    void QualitySlider(float value);
    void ResetAccomplishments();
    // The level-won flags that give the menu its stars; the reset button clears them with the
    // level flags, so the menu shows what the confirmation says.
    void ResetStars();
    void MainMenu();
    void Workshop();
    void Settings();

    void start() override;
    static void describe(Schema<Purchase>& s);
};

// A slider's value as the screen shows it: a whole value without decimals ("4"), else its
// shortest decimal form ("2.5").
std::string decimal_text(float value);

}  // namespace qx
