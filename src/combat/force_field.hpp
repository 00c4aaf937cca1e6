#pragma once
// The player's shield: charges collected from pickups, the force-field button that spends one,
// and the bubbles, one over each body of the train, that grow, hold for a time the workshop's
// upgrade lengthens, shrink and switch off.
#include <vector>

#include "platform/audio/audio_source.hpp"
#include "platform/reflection.hpp"
#include "platform/render/material.hpp"
#include "platform/ui/selectable.hpp"

namespace qx {

class Driver;
class EnemyMoniter;

class ForceField : public Behaviour {
public:
    Ref<Driver> driver;
    bool isActive = false;
    // Entry 0 is the locomotive's bubble, entry i that of body i; entries may have gone.
    std::vector<Ref<GameObject>> ForceFields;
    Ref<AudioSource> FFaudio;
    float tmp12 = 0;  // scale of the first bubble
    float tmp9 = 0;   // scale of the others
    Ref<GameObject> FFbutton;
    Ref<Button> FFbuttonImage;
    MaterialRef torusMate;  // the button's ring
    float scrollSpeed = 0;
    int longevity = 25;  // seconds at full size; set from the upgrade at start
    int availables = 0;
    Ref<EnemyMoniter> enemyMoniter;

    void ActivateButton();
    void StartActivateForceField();
    Routine ActivateForceField();
    Routine Recharge();

    void start() override;
    void update() override;

    static void describe(Schema<ForceField>& s);

private:
    void show_charges();
    void scale_bubbles(float first, float others);
};

// A token on the track that gives 2 hit points to a target per body of the train that touches
// it, then floats away.
class Health;

class HealthBoost : public Behaviour {
public:
    Ref<AudioSource> audioSource;
    bool lift = false;
    int counter = 0;  // frames since it was touched
    Ref<Health> health;

    void Activate();

    void update() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(Schema<HealthBoost>& s);
};

// A sign that rises facing the health-boost camera and removes its parent after 200 frames.
class HealthBoost1 : public Behaviour {
public:
    Ref<Transform> camera;
    int counter = 0;

    void awake() override;
    void update() override;

    static void describe(Schema<HealthBoost1>& s);
};

// The facing of health bars and boost signs: forward along the camera's backward axis, up along
// its downward axis.
void face_camera(Transform& t, const Transform& camera);

}  // namespace qx
