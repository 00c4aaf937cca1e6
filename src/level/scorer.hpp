#pragma once
// The row of stars along the top edge of the screen, in the immediate-mode GUI, and the
// end-of-level sequence when the row is full: the trains halt, applause, the completion record,
// sprays, the full row blinking ever faster with "Level Complete!", and the menu 10 s later.
#include <string>
#include <vector>

#include "platform/audio/audio_clip.hpp"
#include "platform/gui/gui.hpp"
#include "platform/reflection.hpp"

namespace qx {

class Driver;

class Scorer : public Behaviour {
public:
    Ref<Driver> finale;
    std::vector<Ref<GameObject>> gos;    // the sprays found at the end
    std::vector<Ref<GameObject>> gosDT;  // the enemy locomotives found at the end
    GuiStyle StarGUI;                    // a lit star
    GuiStyle StarGUIfaded;               // an empty slot
    int Counter = 0;
    float StarSize = 6;  // divisor of the star size, from the table on every draw
    GuiStyle CompleteGUI;
    std::string RecordKeyName;  // empty when the running scene has no record key
    std::vector<const AudioClip*> applause;
    int Timer = 0;  // frames into the blink cycle
    float Interval = 2;
    float IntervalMax = 60;  // frames of the current blink cycle; shrinks as it blinks
    bool OnOff = false;      // the full row and the button are shown
    int DifficultyLevel = 0;

    void AddScore();
    void ReduceScore();
    Routine EndGame();

    void awake() override;
    void start() override;
    void update() override;
    void on_gui(Gui& gui) override;

    static void describe(Schema<Scorer>& s);
};

}  // namespace qx
