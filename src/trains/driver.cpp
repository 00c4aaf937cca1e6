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

GapCorrection correct_gap(float g, float initial_gap, float speed_inversion, float step, float jump_factor) {
    if (g > 1.1f * initial_gap) {
        // Too far behind: catch up, and past the jump distance hop onto the body in front.
        return {step * (std::clamp(g, -10.0f, 10.0f) * speed_inversion + 1), g > jump_factor * initial_gap};
    }
    if (g < 0.9f * initial_gap) return {step * (1 - speed_inversion * g), false};  // too close
    return {step, false};
}

void drop_absent_wagons(std::vector<Ref<Rigidbody>>& bodies, std::vector<float>& gaps) {
    for (std::size_t k = bodies.size(); k-- > 1;) {
        if (bodies[k]) continue;
        bodies.erase(bodies.begin() + static_cast<std::ptrdiff_t>(k));
        if (k - 1 < gaps.size()) gaps.erase(gaps.begin() + static_cast<std::ptrdiff_t>(k - 1));
    }
}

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
}

void Driver::GogoStart() {
    operate = true;
    trainspeed = 0;
    source->play();
}

void Driver::Pause() { start_routine(PauseTime()); }

Routine Driver::PauseTime() {
    trainspeed = 0;
    operate = false;
    co_await seconds(2);
    operate = true;
}

Routine Driver::ScaleTime(float start, float end, float time) {
    double last = engine().time().real_since_startup();
    float timer = 0;
    while (timer < time) {
        engine().time().set_scale(lerp(start, end, timer / time));
        double now = engine().time().real_since_startup();
        timer += static_cast<float>(now - last);
        last = now;
        co_await next_frame();
    }
    engine().time().set_scale(end);
}

void Driver::start() {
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
        if (trainspeed > 0.2f) trainspeed = trainspeed + trainspeed * -0.05f;
    }
    PosNo = static_cast<int>(TrailersPositive.size());
    if (isTrainBot && TrainBot_Train) {
        if (AnimationState* s = TrainBot_Train->state(clips::Take001)) s->speed = trainspeed / static_cast<float>(speedVariable);
    }
}

void Driver::fixed_update() {
    const float dt = engine().time().delta();
    float v = trainspeed;
    emitRate = 0.01f * v * v;
    if (AnimatedBody) {
        if (AnimationState* s = AnimatedBody->state(clips::Take001)) s->speed = v / static_cast<float>(speedVariable);
    }
    update_direction_gains(v, SpeedInversion, PitchInversion);
    source->set_pitch(PitchInversion * v);
    source->set_volume(PitchInversion * v);

    if (cutGUI && v != 0) {
        // Braking creeps: a speed under 0.1 m/s is no longer brought to exactly 0.
        if (v > 0) trainspeed = v = v - 0.1f;
        if (v < 0) trainspeed = v = v + 0.1f;
    }
    InstaTime = 8 / v;
    em->rate_over_time = v != 0 ? emitRate : 0;

    drop_absent_wagons(TrailersPositive, GapsPositive);

    Rigidbody& loco = *require_at(TrailersPositive, 0, "TrailersPositive");
    loco.move_position(transform().position() + transform().forward() * dt * v);
    if (PosNo < 2) return;

    for (std::size_t i = 0; i < GapsPositive.size(); ++i) {
        Rigidbody* a = i < TrailersPositive.size() ? TrailersPositive[i].get() : nullptr;
        Rigidbody* b = i + 1 < TrailersPositive.size() ? TrailersPositive[i + 1].get() : nullptr;
        GapsPositive[i] = a && b ? glm::distance(a->position(), b->position()) : 7;
    }
    for (std::size_t i = 0; i < GapsPositive.size() && i + 1 < TrailersPositive.size(); ++i) {
        Rigidbody* front = TrailersPositive[i].get();
        Rigidbody* follower = TrailersPositive[i + 1].get();
        if (!front || !follower) continue;
        GapCorrection c = correct_gap(GapsPositive[i], InitialGap, SpeedInversion, dt * v, 2.5f);
        follower->set_position(follower->position() + forward(follower->rotation()) * c.distance);
        if (c.jump) follower->set_position_and_rotation(front->position(), front->rotation());
    }
}

// ---- the end of a level ----

void Driver::FinishUp(std::string condition) {
    TrainAimGuns.clear();
    for (GameObject* g : engine().find_all_with_tag(tags::AimGunGood)) TrainAimGuns.emplace_back(g);
    if (GameObject* plane = engine().find_with_tag(tags::Plane)) {
        if (auto* p = plane->get_component<Plane>()) p->canDropBombs = true;
    }
    operate = false;
    FinishUpBool = true;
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
        if (gun) gun->set_enabled(false);
    }
}

void Driver::silence_enemy_trains() {
    for (GameObject* t : engine().find_all_with_tag(tags::DeathTrain)) {
        for (AudioSource* s : t->get_components<AudioSource>()) s->set_enabled(false);
    }
}

Routine Driver::finishingUpWin() {
    selectedApplause = require_at(Applauses, engine().random().range(0, static_cast<int>(Applauses.size())), "Applauses");
    applauseSource->clip = selectedApplause;
    co_await next_frame();
    applauseSource->play();
    co_await silence_guns(TrainAimGuns);

    Prefs& prefs = engine().prefs();
    prefs.set_int(level_won_key(sceneName), 1);
    tmpL = engine().build_index();
    prefs.set_int(level_flag_key(tmpL - 1), 1);
    engine().log().info(level_flag_key(tmpL - 1));

    co_await seconds(3);
    silence_enemy_trains();
    Continue_UI_win->set_active(true);
    start_routine(ScaleTime(1, 0, 3));
}

Routine Driver::finishingUpLose() {
    co_await frames(3);
    co_await silence_guns(TrainAimGuns);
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
    for (float timer = 0; timer < 0.2f;) {
        timer += engine().time().delta();
        HealthParticlestransform->set_local_scale(glm::vec3(lerp(0, 8, timer / 0.2f)));
        co_await next_frame();
    }
    for (float timer = 0; timer < 0.5f;) {
        timer += engine().time().delta();
        HealthParticlestransform->set_local_scale(glm::vec3(lerp(8, 0, 2 * timer)));
        co_await next_frame();
    }
    HealthParticlestransform->game_object().set_active(false);
}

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
