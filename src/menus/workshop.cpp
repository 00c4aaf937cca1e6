/*
 * Fills the workshop screen from the stored preferences and runs the movement of its button group.
 * At start the coin balance is read and shown once, then the three upgrade levels through
 * UpdateNumbers, which can be called again after a purchase. The button movement is a routine that
 * goes on frame by frame, and Quit loads the menu.
 */
#include "menus/workshop.hpp"

#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "menus/menu_support.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/prefs.hpp"

namespace qx {

void Workshop::start() {
    resume_game_time(engine());
    wealth = engine().prefs().get_int(keys::QuorlexWealthStatus);
    MoneyNumber->text = std::to_string(wealth);
    UpdateNumbers();
}

void Workshop::UpdateNumbers() {
    // The levels are read afresh from the preferences on each call, so a new value must be stored
    // before this runs.
    const Prefs& prefs = engine().prefs();
    ArmourStrength = prefs.get_int(keys::Quorlex_Shielding);
    GunPower = prefs.get_int(keys::Quorlex_GunPower);
    ForceField = prefs.get_int(keys::Quorlex_ForceField);
    ArmourStrengthText->text = std::to_string(ArmourStrength);
    GunPowerText->text = std::to_string(GunPower);
    ForceFieldText->text = std::to_string(ForceField);
}

void Workshop::StartLerpButtons() { start_routine(LerpButtons()); }

Routine Workshop::LerpButtons() {
    Transform& holder = *buttonHolder;
    const glm::vec3 here = holder.local_position();
    // Only the height changes, to -190; x and z keep the values they had when the routine began.
    const glm::vec3 target{here.x, -190, here.z};
    const glm::vec3 target_scale{0.6f};
    while (glm::distance(holder.local_position(), target) > 0.01f) {
        const float dt = engine().time().delta();
        // The member velocity carries the speed from frame to frame. The smoothing time is scaled
        // by the frame: 4 at a dt of 0.02 gives 0.08.
        holder.set_local_position(smooth_damp(holder.local_position(), target, velocity, smoothTime * dt, dt));
        // Each frame covers the fraction dt of what is left: from 1 at a dt of 0.02, the scale
        // goes to 0.992.
        holder.set_local_scale(lerp(holder.local_scale(), target_scale, dt));
        co_await next_frame();
    }
}

void Workshop::Quit() { engine().load_scene(scenes::Menu); }

void Workshop::describe(Schema<Workshop>& s) {
    s.field("buttonHolder", &Workshop::buttonHolder)
        .field("smoothTime", &Workshop::smoothTime)
        .field("velocity", &Workshop::velocity)
        .field("wealth", &Workshop::wealth)
        .field("MoneyNumber", &Workshop::MoneyNumber)
        .field("ArmourStrengthText", &Workshop::ArmourStrengthText)
        .field("ArmourStrength", &Workshop::ArmourStrength)
        .field("GunPowerText", &Workshop::GunPowerText)
        .field("GunPower", &Workshop::GunPower)
        .field("ForceFieldText", &Workshop::ForceFieldText)
        .field("ForceField", &Workshop::ForceField)
        .operation("StartLerpButtons", &Workshop::StartLerpButtons)
        .operation("LerpButtons", &Workshop::LerpButtons)
        .operation("Quit", &Workshop::Quit)
        .operation("UpdateNumbers", &Workshop::UpdateNumbers);
}

}  // namespace qx
