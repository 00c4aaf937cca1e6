/*
 * Runs the player's train from the slider to the physics step, and plays out the end of a level.
 * `SpeedSlider` sets `trainspeed` while `operate` is on; `fixed_update` turns it into movement,
 * sound, smoke and the drag on the wagons. `FinishUp` takes the control away and starts the win or
 * lose routine, which silences the guns, shows its screen and ramps the game's time scale to 0.
 * `start` must have run first, since it fetches the audio source and the smoke that later calls
 * use unchecked.
 */
#include "trains/driver.hpp"

#include <algorithm>

#include "combat/aim_gun.hpp"
#include "combat/plane.hpp"
#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/prefs.hpp"

namespace qx {

namespace {
// The player's wagons move as bodies and hop on at 2.5 gaps; a gap without its bodies reads 7.
constexpr WagonChainRules chain_rules{2.5f, 7, true};
}  // namespace

// The pitch gain doubles as the memory of the last direction, so both gains are written only when
// the sign changes. A starting value of 0 matches neither side, which makes the first call set
// them. Gain times speed is never negative: -0.05 at speed -10 gives 0.5, as 0.05 does at 10.
void update_direction_gains(float v, float& speed_inversion, float& pitch_inversion) {
    if (v >= 0 && pitch_inversion != 0.05f) {
        speed_inversion = 0.1f;
        pitch_inversion = 0.05f;
    } else if (v < 0 && pitch_inversion != -0.05f) {
        speed_inversion = -0.1f;
        pitch_inversion = -0.05f;
    }
}

void Driver::SpeedSlider(float value) {
    if (!operate) return;
    trainspeed = value > 2 || value < -2 ? value : 0;  // a dead band of 2 around the middle
    // With buffer_block 1, a slider value of 10 becomes 0 while -10 passes. With no buffer the
    // product is 0 and the speed stands.
    if (trainspeed * static_cast<float>(buffer_block) > 0) trainspeed = 0;  // against a buffer stop: only back out
}

void Driver::GogoStart() {
    operate = true;
    // The field starts at 5, so it is zeroed here and the train waits for the slider.
    trainspeed = 0;
    source->play();
}

void Driver::Pause() { start_routine(PauseTime()); }

Routine Driver::PauseTime() {
    trainspeed = 0;
    // Without this the slider could set the train moving again during the wait. Afterwards only
    // the control comes back; the speed stays 0 until the slider is moved.
    operate = false;
    co_await seconds(2);
    if (!FinishUpBool) operate = true;  // a level that ended meanwhile keeps the control off
}

Routine Driver::ScaleTime(float start, float end, float time) {
    // Over real time: the ramp goes on while the scale it sets slows the game down.
    co_await real_tween(time, [this, start, end](float t) { engine().time().set_scale(lerp(start, end, t)); });
}

void Driver::start() {
    if (TrailersPositive.empty() || !TrailersPositive[0]) {
        // Said once here rather than at every physics step.
        engine().report_error(this, "start", "TrailersPositive has no locomotive body at element 0: the train cannot run");
        // This does not leave the method: the choice of train, the time scale and the audio source
        // below are still set up.
        set_enabled(false);
    }
    // Only one of the two trains is kept: the bot replaces the starter train, or is itself
    // destroyed when it is not wanted.
    if (isTrainBot) {
        if (botTrain) botTrain->set_active(true);
        if (StarterTrain) engine().destroy(*StarterTrain);
    } else if (botTrain) {
        engine().destroy(*botTrain);
    }
    engine().time().set_scale(1);  // a level that ended may have left it at 0
    sceneName = engine().scene_name();
    em = SmokeParticles;
    em->emission_enabled = true;
    source = get_component<AudioSource>();
}

void Driver::update() {
    if (FinishUpBool) {
        // After the end the train coasts: 5 % less per frame down to 0.2 m/s.
        if (trainspeed < -0.2f) trainspeed = trainspeed + trainspeed * -0.05f;
        // Speeds go 10, 9.5, 9.025 and so on. The shrinking stops at the threshold, so the train
        // keeps a slow creep and does not reach 0.
        if (trainspeed > 0.2f) trainspeed = trainspeed + trainspeed * -0.05f;
    }
    // The physics step reads this count to decide whether there are wagons to drag.
    PosNo = static_cast<int>(TrailersPositive.size());
    if (isTrainBot && TrainBot_Train) {
        // The clip follows the speed: at 8 with speedVariable 4 it plays at 2, and a negative
        // speed gives a negative rate.
        if (AnimationState* s = TrainBot_Train->state(clips::Take001)) s->speed = trainspeed / static_cast<float>(speedVariable);
    }
}

void Driver::fixed_update() {
    const float dt = engine().time().delta();
    float v = trainspeed;
    // Smoke grows with the square of the speed and is the same in both directions: 5 gives 0.25
    // and 10 gives 1.
    emitRate = 0.01f * v * v;
    if (AnimatedBody) {
        if (AnimationState* s = AnimatedBody->state(clips::Take001)) s->speed = v / static_cast<float>(speedVariable);
    }
    update_direction_gains(v, SpeedInversion, PitchInversion);
    source->set_pitch(PitchInversion * v);
    source->set_volume(PitchInversion * v);

    // Takes 0.1 off the speed per physics step. The second test sees the result of the first, so
    // 0.05 goes to -0.05 and back to 0.05. Both v and the field are written, so the movement below
    // uses the braked speed.
    if (cutGUI && v != 0) {
        // Braking creeps: a speed under 0.1 m/s is no longer brought to exactly 0.
        if (v > 0) trainspeed = v = v - 0.1f;
        if (v < 0) trainspeed = v = v + 0.1f;
    }
    InstaTime = 8 / v;
    em->rate_over_time = v != 0 ? emitRate : 0;

    drop_absent_wagons(TrailersPositive, GapsPositive);

    Rigidbody& loco = *require_at(TrailersPositive, 0, "TrailersPositive");
    // The target is measured from this object's own transform, not from the body: at speed 10 a
    // step of 0.02 s puts it 0.2 ahead, and a negative speed puts it behind.
    loco.move_position(transform().position() + transform().forward() * dt * v);
    if (PosNo < 2) return;

    drag_wagon_chain(chain_rules, TrailersPositive, GapsPositive, InitialGap, SpeedInversion, dt * v);
}

// ---- the end of a level ----

void Driver::FinishUp(std::string condition) {
    // Rebuilt from the scene at each call, so a second end of the level does not list guns twice.
    TrainAimGuns.clear();
    for (GameObject* g : engine().find_all_with_tag(tags::AimGunGood)) TrainAimGuns.emplace_back(g);
    if (GameObject* plane = engine().find_with_tag(tags::Plane)) {
        if (auto* p = plane->get_component<Plane>()) p->canDropBombs = true;
    }
    operate = false;
    // Starts the coasting in update, and keeps a PauseTime that is still waiting from handing the
    // control back.
    FinishUpBool = true;
    // The match is exact. Any other text still takes the control away and lets the train coast,
    // but no end routine runs.
    if (condition == "Win") {
        start_routine(finishingUpWin());
    } else if (condition == "Lose") {
        engine().log().info("Lost");
        start_routine(finishingUpLose());
    }
}

// Takes the list by value: a second end of the level may refill the field meanwhile.
Routine Driver::silence_guns(std::vector<Ref<GameObject>> guns) {
    for (const Ref<GameObject>& g : guns) {
        Ref<AimGun> gun = g ? g->get_component<AimGun>() : nullptr;
        if (!gun) continue;
        gun->cancel_invoke(ops::Shoot);
        co_await next_frame();
        // Tested again because the gun may have been destroyed during the frame's wait. Each gun
        // takes one frame, so three guns take three; entries without a gun cost none.
        if (gun) gun->set_enabled(false);
    }
}

void Driver::silence_enemy_trains() {
    for (GameObject* t : engine().find_all_with_tag(tags::DeathTrain)) {
        for (AudioSource* s : t->get_components<AudioSource>()) s->set_enabled(false);
    }
}

Routine Driver::finishingUpWin() {
    // The win is stored before anything that scene content can break, such as the applause.
    Prefs& prefs = engine().prefs();
    prefs.set_int(level_won_key(sceneName), 1);
    tmpL = engine().build_index();
    // The flag is stored under the build index less one: a scene with index 5 sets the flag for 4.
    prefs.set_int(level_flag_key(tmpL - 1), 1);
    engine().log().info(level_flag_key(tmpL - 1));

    engine().guarded(*this, "finishingUpWin", [this] {
        selectedApplause = require_at(Applauses, engine().random().range(0, static_cast<int>(Applauses.size())), "Applauses");
        applauseSource->clip = selectedApplause;
    });
    co_await next_frame();
    if (applauseSource && applauseSource->clip) applauseSource->play();
    // Awaited, so the 3 s below start only once the last gun is off.
    co_await silence_guns(TrainAimGuns);

    co_await seconds(3);
    silence_enemy_trains();
    Continue_UI_win->set_active(true);
    // Started last, because waits in game time would stall as the scale nears 0.
    start_routine(ScaleTime(1, 0, 3));
}

Routine Driver::finishingUpLose() {
    co_await frames(3);
    co_await silence_guns(TrainAimGuns);
    // The enemy guns follow once the player's are done: with two and three guns, the 5 s begin
    // after 3 + 2 + 3 = 8 frames.
    co_await silence_guns(AimGunsBad);
    co_await seconds(5);
    silence_enemy_trains();
    Continue_UI_lose->set_active(true);
    start_routine(ScaleTime(1, 0, 3));
}

void Driver::StartHealthExpansion() { start_routine(HealthExpansion()); }

Routine Driver::HealthExpansion() {
    HealthParticlestransform->game_object().set_active(true);
    co_await seconds(0.1f);
    auto scale = [this](float from, float to) {
        // The limits are captured by value because the tween calls this after the outer lambda has
        // returned. The whole effect lasts 0.1 + 0.2 + 0.5 = 0.8 s.
        return [this, from, to](float t) { HealthParticlestransform->set_local_scale(glm::vec3(lerp(from, to, t))); };
    };
    co_await tween(0.2f, scale(0, 8));
    co_await tween(0.5f, scale(8, 0));
    HealthParticlestransform->game_object().set_active(false);
}

// buffer_block is not registered here; it is run-time state that the buffer stop sets and clears.
void Driver::describe(Schema<Driver>& s) {
    s.field("cutGUI", &Driver::cutGUI)
        .field("trainspeed", &Driver::trainspeed)
        .field("Counter", &Driver::Counter)
        .field("ColorTrailer", &Driver::ColorTrailer)
        .field("Continue_UI_win", &Driver::Continue_UI_win)
        .field("Continue_UI_lose", &Driver::Continue_UI_lose)
        .field("operate", &Driver::operate)
        .field("TrailersPositive", &Driver::TrailersPositive)
        .field("GapsPositive", &Driver::GapsPositive)
        .field("AnimatedBody", &Driver::AnimatedBody)
        .field("TrainBot_Train", &Driver::TrainBot_Train)
        .field("InitialGap", &Driver::InitialGap)
        .field("InstaTime", &Driver::InstaTime)
        .field("SpeedInversion", &Driver::SpeedInversion)
        .field("PitchInversion", &Driver::PitchInversion)
        .field("source", &Driver::source)
        .field("PosNo", &Driver::PosNo)
        .field("SmokeParticles", &Driver::SmokeParticles)
        .field("em", &Driver::em)
        .field("emitRate", &Driver::emitRate)
        .field("speedVariable", &Driver::speedVariable)
        .field("FinishUpBool", &Driver::FinishUpBool)
        .field("sceneName", &Driver::sceneName)
        .field("Applauses", &Driver::Applauses)
        .field("selectedApplause", &Driver::selectedApplause)
        .field("TrainAimGuns", &Driver::TrainAimGuns)
        .field("AimGunsBad", &Driver::AimGunsBad)
        .field("applauseSource", &Driver::applauseSource)
        .field("HealthParticlestransform", &Driver::HealthParticlestransform)
        .field("tmpL", &Driver::tmpL)
        .field("isTrainBot", &Driver::isTrainBot)
        .field("StarterTrain", &Driver::StarterTrain)
        .field("botTrain", &Driver::botTrain)
        .operation("SpeedSlider", &Driver::SpeedSlider)
        .operation("GogoStart", &Driver::GogoStart)
        .operation("Pause", &Driver::Pause)
        .operation("PauseTime", &Driver::PauseTime)
        .operation("ScaleTime", &Driver::ScaleTime)
        .operation("FinishUp", &Driver::FinishUp)
        .operation("StartHealthExpansion", &Driver::StartHealthExpansion)
        .operation("finishingUpWin", &Driver::finishingUpWin)
        .operation("finishingUpLose", &Driver::finishingUpLose)
        .operation("HealthExpansion", &Driver::HealthExpansion);
}

}  // namespace qx
