#pragma once
// A damageable target's hit points: bullet, missile and bomb damage, slow regeneration, the
// health bar, damage overlay and smoke that follow the damage, coins for hits on enemies, and
// the destruction of the target with what it leaves behind.
#include <string_view>
#include <vector>

#include "combat/aim_gun.hpp"
#include "combat/force_field.hpp"
#include "combat/plane_delayed_start.hpp"
#include "combat/tower_manager.hpp"
#include "combat/tower_resetter.hpp"
#include "level/enemy_moniter.hpp"
#include "platform/particles/particle_system.hpp"
#include "platform/reflection.hpp"
#include "platform/render/mesh_renderer.hpp"
#include "platform/ui/canvas.hpp"
#include "platform/ui/slider.hpp"
#include "trains/driver.hpp"
#include "trains/driver_death_train.hpp"

namespace qx {

class Health : public Behaviour {
public:
    bool isPlane = false;
    Ref<PlaneDelayedStart> pds;
    bool isFriendly = false;  // hurt by enemy bullets ("bullet1") rather than the player's
    int HealthValue = 0;      // may go below 0
    int initialHealthValue = 0;
    Ref<DriverDeathTrain> driverDeathTrain;
    std::vector<Ref<AimGun>> activeShooters;
    Ref<GameObject> Wreck;
    Ref<GameObject> InstantiatePoint;
    Ref<Slider> healthSlider;
    Ref<Canvas> sliderCanvas;
    Ref<ParticleSystem> SmokeParticles;
    Ref<ParticleSystem> em;  // the smoke's emission control
    float emitRate = 0;
    float counter = 0;  // physics steps towards the next regenerated point
    bool isProtected = false;
    bool isTower = false;
    bool isTower2 = false;
    bool isEnemyTrain = false;
    bool isEnemyTrainDriver = false;
    Ref<TowerResetter> towerResetter;
    Ref<TowerManager> towerManager;
    bool isGoodWagon = false;
    bool isGoodTrain = false;
    Ref<Driver> driver;
    Ref<GameObject> Wreck_wagon2;
    Ref<GameObject> towerWreck1;
    Ref<GameObject> towerWreck2;
    Ref<GameObject> currentMachineGun;
    Ref<GameObject> TowerDefenseObject;
    Ref<EnemyMoniter> enemyMoniter;
    glm::vec3 startPositionPlane{0.0f};
    bool destructionTripped = false;
    MaterialRef damageMaterial;
    Ref<MeshRenderer> damageRenderer;
    MaterialRef damageRendererMaterial;
    float num = 0;  // last health ratio written to the overlay
    Ref<GameObject> destroyableObject;
    Ref<GameObject> activeCamera;
    int GunPower = 0;    // points one player bullet takes; 0 on the player's side
    int shieldValue = 0;  // 0 on the enemy side
    Ref<ForceField> forcefield;

    void LoseHealth();
    void LoseHealthMissile();
    void LoseHealthBomb();
    void BoostHealth();
    void InitiateDestruction();
    Routine Destruction();

    // An enemy train, tower or plane: hits on it pay coins.
    bool is_enemy_kind() const { return isEnemyTrain || isTower || isTower2 || isPlane; }

    void start() override;
    void fixed_update() override;
    void late_update() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(Schema<Health>& s);

private:
    // The object that many levels above the health object; null when the tree is shallower.
    GameObject* ancestor(int levels) const;
    float health_ratio() const;
    void set_smoke_rate(float rate);
    void show_bar_value();
    void release_shooters(std::string_view turret_tag);
    void leave_tally();
    void remove_from_enemy_train();
    void remove_from_tower_manager();
    void flash(std::string_view pool, glm::vec3 position);
};

}  // namespace qx
