#pragma once
// The title screen's buttons; on a fresh store it sets the quality the settings screen starts at.
#include "platform/reflection.hpp"

namespace qx {

class PreMenu : public Behaviour {
public:
    void Play();
    void Settings();
    void Quit();

    void start() override;
    static void describe(Schema<PreMenu>& s);
};

}  // namespace qx
