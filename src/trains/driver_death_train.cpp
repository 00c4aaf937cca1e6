/*
 * Drives an enemy train at its own signed speed, with no player control. Each physics step applies
 * any acceleration, then updates animation, sound and smoke, moves the leading body and drags the
 * wagons behind it. Turning back is only a change of sign in `trainspeed`, made by `Reverse` or by
 * meeting another enemy train, and the next step carries it into the movement and the direction
 * gains.
 */
#include "trains/driver_death_train.hpp"

#include "foundation/literals.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "trains/driver.hpp"

namespace qx {

namespace {
// Enemy wagons move as objects and hop on at 2 gaps; a gap without its bodies keeps its value.
constexpr WagonChainRules death_train_chain{2.0f, -1, false};
}  // namespace

void DriverDeathTrain::Reverse() { trainspeed = -trainspeed; }

void DriverDeathTrain::start() {
    if (SmokeParticles) em = SmokeParticles;
}

void DriverDeathTrain::update() { PosNo = static_cast<int>(TrailersPositive.size()); }

void DriverDeathTrain::on_trigger_enter(Collider& other) {
    // Two enemy trains that meet both turn back; a road vehicle never does.
    if (compare_tag(tags::DeathCar)) return;
    // Only this train's speed is changed; the other one turns through its own handler.
    if (other.compare_tag(tags::DeathTrain) || other.compare_tag(tags::DeathWagon)) trainspeed = -trainspeed;
}

void DriverDeathTrain::fixed_update() {
    // Skips the whole step, so sound and smoke keep their last values too. The player's train
    // brakes on its flag of this name instead.
    if (cutGUI) return;
    const float dt = engine().time().delta();
    for (const Ref<Rigidbody>& body : TrailersPositive) {
        // One body below -50 is enough to remove the train's object.
        if (body && body->position().y < -50) engine().destroy(game_object());
    }
    if (Accelerate) {
        // Adds 0.1 per step and snaps to the top speed at the end: with topSpeed 8, a speed of
        // 7.95 is not below 7.9, so it becomes 8 and the flag clears. A speed already above the
        // top drops to it at once.
        if (trainspeed < topSpeed - 0.1f) {
            trainspeed += 0.1f;
        } else {
            trainspeed = topSpeed;
            Accelerate = false;
        }
    }
    const float v = trainspeed;
    // Five times the player's smoke at the same speed: 10 gives 5.
    emitRate = 0.05f * v * v;
    if (AnimatedBody) {
        if (AnimationState* s = AnimatedBody->state(clips::Take001)) s->speed = v / static_cast<float>(speedVariable);
    }
    update_direction_gains(v, SpeedInversion, PitchInversion);
    source->set_pitch(PitchInversion * v);
    source->set_volume(PitchInversion * v);
    if (SmokeParticles) SmokeParticles->rate_over_time = v != 0 ? emitRate : 0;

    drop_absent_wagons(TrailersPositive, GapsPositive);
    // A missing leading body only skips this move, whereas the player's train requires one.
    if (!TrailersPositive.empty() && TrailersPositive[0])
        TrailersPositive[0]->move_position(transform().position() + transform().forward() * dt * v);
    if (PosNo < 2) return;

    drag_wagon_chain(death_train_chain, TrailersPositive, GapsPositive, InitialGap, SpeedInversion, dt * v);
}

void DriverDeathTrain::describe(Schema<DriverDeathTrain>& s) {
    s.field("cutGUI", &DriverDeathTrain::cutGUI)
        .field("trainspeed", &DriverDeathTrain::trainspeed)
        .field("TrailersPositive", &DriverDeathTrain::TrailersPositive)
        .field("GapsPositive", &DriverDeathTrain::GapsPositive)
        .field("AnimatedBody", &DriverDeathTrain::AnimatedBody)
        .field("InitialGap", &DriverDeathTrain::InitialGap)
        .field("SpeedInversion", &DriverDeathTrain::SpeedInversion)
        .field("PitchInversion", &DriverDeathTrain::PitchInversion)
        .field("source", &DriverDeathTrain::source)
        .field("PosNo", &DriverDeathTrain::PosNo)
        .field("SmokeParticles", &DriverDeathTrain::SmokeParticles)
        .field("em", &DriverDeathTrain::em)
        .field("emitRate", &DriverDeathTrain::emitRate)
        .field("speedVariable", &DriverDeathTrain::speedVariable)
        .field("Accelerate", &DriverDeathTrain::Accelerate)
        .field("topSpeed", &DriverDeathTrain::topSpeed)
        .operation("Reverse", &DriverDeathTrain::Reverse);
}

}  // namespace qx
