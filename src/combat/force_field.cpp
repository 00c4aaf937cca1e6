/*
 * Runs the player's force field from button press to switch-off, along with a token that adds hit
 * points and a sign that floats up. A collected charge shows the button; a press spends one and
 * starts a routine that grows, holds and shrinks the bubbles over many frames. While isActive is
 * set, update keeps the bubbles on the train, so the routine handles size and update handles
 * place. The charges left at the end decide whether the button stays.
 */
#include "combat/force_field.hpp"

#include <string>

#include "combat/health.hpp"
#include "foundation/frame_timer.hpp"
#include "foundation/literals.hpp"
#include "foundation/pref_keys.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/prefs.hpp"
#include "trains/driver.hpp"

namespace qx {

namespace {

constexpr float first_bubble_size = 12;
constexpr float bubble_size = 9;
constexpr float grow_seconds = 2;
constexpr float shrink_seconds = 5;
constexpr int seconds_per_upgrade = 12;
constexpr glm::vec3 bubble_lift{0, 2, 0};

}  // namespace

// Only the camera's rotation is used, not its position, so everything turned this way stands
// parallel. With an unrotated camera the object looks at its own position plus (0, 0, -1), with
// (0, -1, 0) as up.
void face_camera(Transform& t, const Transform& camera) {
    const glm::quat cam = camera.rotation();
    t.look_at(t.position() + cam * glm::vec3(0, 0, -1), cam * glm::vec3(0, -1, 0));
}

// ---- ForceField ----

void ForceField::start() {
    // Level 0 gives 12 s and level 3 gives 3 * 12 + 12 = 48 s; whatever longevity held before is
    // overwritten.
    longevity = seconds_per_upgrade * engine().prefs().get_int(keys::Quorlex_ForceField) + seconds_per_upgrade;
    start_routine(Recharge());
}

Routine ForceField::Recharge() {
    engine().log().info("Recharging");
    co_await seconds(0.1f);
    // The ring scrolls ever more slowly; a speed of 0 or less keeps it going for good.
    for (float c = 0.5f; c > 0;) {
        // With scrollSpeed 0.1, c falls from 0.5 to 0 in about 5 s and the routine ends.
        c -= engine().time().delta() * scrollSpeed;
        if (torusMate) torusMate->set_texture_offset(props::MainTex, {engine().time().time() * c, 0});
        if (c > 0) co_await next_frame();
    }
}

void ForceField::show_charges() { enemyMoniter->ForceFieldNumber->text = std::to_string(availables); }

void ForceField::ActivateButton() {
    FFbutton->set_active(true);
    availables += 1;
    enemyMoniter->ForceFieldIcon->set_active(true);
    show_charges();
}

void ForceField::StartActivateForceField() { start_routine(ActivateForceField()); }

// The lead bubble is told apart by object, not by index: when entry 0 is gone, lead is null and
// the rest still get the other size.
void ForceField::scale_bubbles(float first, float others) {
    GameObject* lead = ForceFields.empty() ? nullptr : ForceFields[0].get();
    if (lead) lead->transform().set_local_scale(glm::vec3(first));
    for (const Ref<GameObject>& b : ForceFields) {
        if (b && b.get() != lead) b->transform().set_local_scale(glm::vec3(others));
    }
}

Routine ForceField::ActivateForceField() {
    isActive = true;
    // Locking the button keeps a second press from starting another run beside this one. A charge
    // collected meanwhile still counts, as ActivateButton leaves interactable alone.
    FFbuttonImage->interactable = false;
    if (availables > 0) availables -= 1;  // a press with no charge left still runs the field
    show_charges();
    FFaudio->set_enabled(true);
    for (const Ref<GameObject>& b : ForceFields) {
        if (b) b->set_active(true);
    }
    co_await seconds(0.1f);

    for (FrameTimer grow(grow_seconds);;) {
        const float t = grow.advance(engine().time().delta());
        tmp12 = lerp(0, first_bubble_size, t);
        tmp9 = lerp(0, bubble_size, t);
        // At t = 0.5 the sizes are 6 and 4.5. The end is tested after scaling, so the last step is
        // applied before the loop stops.
        scale_bubbles(tmp12, tmp9);
        if (grow.done()) break;
        co_await next_frame();
    }
    co_await seconds(static_cast<float>(longevity));
    for (FrameTimer shrink(shrink_seconds);;) {
        const float t = shrink.advance(engine().time().delta());
        scale_bubbles(lerp(first_bubble_size, 0, t), lerp(bubble_size, 0, t));
        if (shrink.done()) break;
        co_await next_frame();
    }

    isActive = false;
    FFbuttonImage->interactable = true;
    // With one charge spent and one collected during the run, availables is 1 here and the button
    // stays for the next press.
    if (availables == 0) {
        FFbutton->set_active(false);
        enemyMoniter->ForceFieldIcon->set_active(false);
    }
    for (const Ref<GameObject>& b : ForceFields) {
        if (b) b->set_active(false);
    }
    FFaudio->set_enabled(false);
    if (torusMate) torusMate->set_texture_offset(props::MainTex, {0.5f, 0});
}

void ForceField::update() {
    if (!isActive || !driver) return;
    const std::vector<Ref<Rigidbody>>& bodies = driver->TrailersPositive;
    // Bubble and body share an index, so gone entries are skipped without shifting the others; the
    // shorter list ends the loop.
    for (std::size_t i = 0; i < ForceFields.size() && i < bodies.size(); ++i) {
        if (ForceFields[i] && bodies[i]) ForceFields[i]->transform().set_position(bodies[i]->position() + bubble_lift);
    }
}

void ForceField::describe(Schema<ForceField>& s) {
    s.field("driver", &ForceField::driver)
        .field("isActive", &ForceField::isActive)
        .field("ForceFields", &ForceField::ForceFields)
        .field("FFaudio", &ForceField::FFaudio)
        .field("tmp12", &ForceField::tmp12)
        .field("tmp9", &ForceField::tmp9)
        .field("FFbutton", &ForceField::FFbutton)
        .field("FFbuttonImage", &ForceField::FFbuttonImage)
        .field("torusMate", &ForceField::torusMate)
        .field("scrollSpeed", &ForceField::scrollSpeed)
        .field("longevity", &ForceField::longevity)
        .field("availables", &ForceField::availables)
        .field("enemyMoniter", &ForceField::enemyMoniter)
        .operation("ActivateButton", &ForceField::ActivateButton)
        .operation("StartActivateForceField", &ForceField::StartActivateForceField)
        .operation("ActivateForceField", &ForceField::ActivateForceField)
        .operation("Recharge", &ForceField::Recharge);
}

// ---- HealthBoost ----

void HealthBoost::on_trigger_enter(Collider& other) {
    if (!other.game_object().compare_tag(tags::WeaponsTargetGood)) return;
    health->HealthValue += 2;  // not capped, and the bar is left alone
    Activate();
}

void HealthBoost::Activate() {
    lift = true;
    audioSource->play();
}

void HealthBoost::update() {
    if (!lift) return;
    // At 0.25 per frame the token rises 50 units in its 200 frames; how long that takes depends on
    // the frame rate.
    counter += 1;
    transform().rotate({0, 25, 0}, true);
    transform().translate({0, 0.25f, 0}, true);
    if (counter == 200) game_object().set_active(false);
}

void HealthBoost::describe(Schema<HealthBoost>& s) {
    s.field("audioSource", &HealthBoost::audioSource)
        .field("lift", &HealthBoost::lift)
        .field("counter", &HealthBoost::counter)
        .field("health", &HealthBoost::health)
        .operation("Activate", &HealthBoost::Activate);
}

// ---- HealthBoost1 ----

void HealthBoost1::awake() {
    GameObject* cam = engine().find(paths::MainCameraOrth);
    camera = cam ? &cam->transform() : nullptr;
}

void HealthBoost1::update() {
    counter += 1;
    face_camera(transform(), *camera);
    transform().translate({0, 1, 0}, true);
    if (counter == 200) engine().destroy(require(transform().parent(), [&] { return "the parent of sign " + game_object().path(); }).game_object());
}

void HealthBoost1::describe(Schema<HealthBoost1>& s) {
    s.field("camera", &HealthBoost1::camera).field("counter", &HealthBoost1::counter);
}

}  // namespace qx
