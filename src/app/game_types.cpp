/*
 * Fills the global registry with the program's behaviour classes, one add call per class with the
 * class itself as template argument. The includes supply the declarations those calls need, so a
 * new behaviour takes two edits here: its header above and its add line in the function body. The
 * whole list sits in the initialiser of a function-local static, which is what makes a repeated
 * call cheap. Order matters where an add call names a base as its second argument: the base's own
 * line comes first.
 */
#include "app/game_types.hpp"

#include "cameras/add_target.hpp"
#include "cameras/camera_opacity.hpp"
#include "cameras/car_smooth_follow.hpp"
#include "cameras/car_smooth_follow_static.hpp"
#include "cameras/center_marker.hpp"
#include "cameras/look_at.hpp"
#include "cameras/look_at_ortho.hpp"
#include "cameras/look_at_over.hpp"
#include "cameras/look_at_static.hpp"
#include "cameras/look_at_zoom.hpp"
#include "cameras/simple_camera_rotator.hpp"
#include "cameras/sphere_smooth_follow.hpp"
#include "cameras/touch_look.hpp"
#include "cameras/touch_look_limited.hpp"
#include "combat/aim_gun.hpp"
#include "combat/bomb.hpp"
#include "combat/bullet.hpp"
#include "combat/delayed_deactivation.hpp"
#include "combat/delayed_weaponisation.hpp"
#include "combat/fire_missiles.hpp"
#include "combat/force_field.hpp"
#include "combat/health.hpp"
#include "combat/missile.hpp"
#include "combat/plane.hpp"
#include "combat/plane_crash.hpp"
#include "combat/plane_delayed_start.hpp"
#include "combat/plane_demo.hpp"
#include "combat/plane_fall.hpp"
#include "combat/shooter_controller.hpp"
#include "combat/simple_projectile_sphere.hpp"
#include "combat/tower_manager.hpp"
#include "combat/tower_resetter.hpp"
#include "effects/adjust_background_dimensions.hpp"
#include "effects/ambient_lighting.hpp"
#include "effects/control_particles_spawner.hpp"
#include "effects/flashing_color.hpp"
#include "effects/foot_steps.hpp"
#include "effects/inert_behaviours.hpp"
#include "effects/instantiation1.hpp"
#include "effects/pooled_effect.hpp"
#include "effects/random_anim_behaviour.hpp"
#include "effects/random_color.hpp"
#include "effects/random_skybox.hpp"
#include "effects/rotate_object.hpp"
#include "effects/scroll_texture.hpp"
#include "effects/spray.hpp"
#include "effects/tree_color.hpp"
#include "foundation/object_pooler.hpp"
#include "level/audio_death_manager_script.hpp"
#include "level/audio_skull_trailer_death.hpp"
#include "level/collision_death_train.hpp"
#include "level/enemy_moniter.hpp"
#include "level/explodable_tree.hpp"
#include "level/fallout_death.hpp"
#include "level/scorer.hpp"
#include "level/skull_death.hpp"
#include "level/star_contact.hpp"
#include "level/terrain_collision.hpp"
#include "level/trailer_skull_death.hpp"
#include "level/wreck.hpp"
#include "menus/button_availability.hpp"
#include "menus/deactivate_all_types.hpp"
#include "menus/delete_all_preferences.hpp"
#include "menus/display_loading_progress.hpp"
#include "menus/get_item.hpp"
#include "menus/instructions_mac_os.hpp"
#include "menus/introduction.hpp"
#include "menus/menu2019.hpp"
#include "menus/menu2019_2.hpp"
#include "menus/menu_functions.hpp"
#include "menus/needs_store_address.hpp"
#include "menus/parental_gate.hpp"
#include "menus/pre_menu.hpp"
#include "menus/purchase.hpp"
#include "menus/quit.hpp"
#include "menus/return_to_menu.hpp"
#include "menus/scene_loader.hpp"
#include "menus/scene_loader_async.hpp"
#include "menus/translations.hpp"
#include "menus/translations_objects.hpp"
#include "menus/upgrade_row.hpp"
#include "menus/win_increase_wealth.hpp"
#include "menus/workshop.hpp"
#include "platform/reflection.hpp"
#include "trains/animated_switch_2way.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/animated_switch_4way.hpp"
#include "trains/buffer_stop.hpp"
#include "trains/car_animation.hpp"
#include "trains/deactivate_rotational_corrector.hpp"
#include "trains/driver.hpp"
#include "trains/driver_death_train.hpp"
#include "trains/intersection_control.hpp"
#include "trains/intersection_wait_zone.hpp"
#include "trains/open_bridge.hpp"
#include "trains/re_orientation.hpp"
#include "trains/select_wagon.hpp"
#include "trains/switch_cameras1.hpp"
#include "trains/switch_sender1.hpp"
#include "trains/train_bot_controller.hpp"
#include "trains/train_bot_demo.hpp"
#include "trains/train_bot_release.hpp"
#include "trains/train_rotational_corrector.hpp"

namespace qx {

// Every game behaviour type, one line each.
void register_game_types() {
    // The lambda runs while this static is initialised, so the language gives three guarantees:
    // the first call does the work, later calls skip it, and a second thread arriving meanwhile
    // waits until the list is complete. If an add call throws, the static stays uninitialised and
    // the next call starts the list again from the top. Nothing called from inside the lambda may
    // call register_game_types itself, since re-entering a static's initialisation is undefined
    // behaviour.
    static const bool once = [] {
        Registry& r = Registry::global();
        // The lines run by name with case ignored, apart from HealthBoost1 standing before
        // HealthBoost and the pooled kinds standing behind PoolObject. Keeping to this makes a
        // missing or doubled line easy to spot when the list is compared with the includes.
        r.add<AddTarget>();
        r.add<AdjustBackgroundDimensions>();
        r.add<AimGun>();
        r.add<AmbientLighting>();
        r.add<AnimatedSwitch2way>();
        r.add<AnimatedSwitch3way>();
        r.add<AnimatedSwitch4way>();
        r.add<AudioDeathManagerScript>();
        r.add<AudioSkullTrailerDeath>();
        r.add<BufferStop>();
        r.add<ButtonAvailability>();
        r.add<CameraOpacity>();
        r.add<CarAnimation>();
        r.add<CarSmoothFollow>();
        r.add<CarSmoothFollowStatic>();
        r.add<CenterMarker>();
        r.add<CollisionDeathTrain>();
        r.add<ControlParticlesSpawner>();
        r.add<DeactivateAllTypes>();
        r.add<DeactivateRotationalCorrector>();
        r.add<DelayedDeactivation>();
        r.add<DelayedWeaponisation>();
        r.add<DeleteAllPreferences>();
        r.add<DisplayLoadingProgress>();
        r.add<Driver>();
        r.add<DriverDeathTrain>();
        r.add<EnemyMoniter>();
        r.add<ExplodableTree>();
        r.add<FalloutDeath>();
        // Several classes on this list have no include named after them, such as fastmoi,
        // HealthBoost, RandomColorManager and TrainCounter. They are declared by one of the
        // headers above all the same, so an include that seems to serve a single class may be
        // needed by another line here; check both before removing one.
        r.add<fastmoi>();
        r.add<FFCloudFlow>();
        r.add<FireMissiles>();
        r.add<FlashingColor>();
        r.add<FootSteps>();
        r.add<ForceField>();
        r.add<GetItem>();
        r.add<Health>();
        r.add<HealthBoost1>();
        r.add<HealthBoost>();
        r.add<instantiation1>();
        r.add<InstantiationPoint>();
        r.add<Instructions_MacOS>();
        r.add<IntersectionControl>();
        r.add<IntersectionWaitZone>();
        r.add<Introduction>();
        r.add<LookAt>();
        r.add<LookAtOrtho>();
        r.add<LookAtOver>();
        r.add<LookAtStatic>();
        r.add<LookAtZoom>();
        r.add<Menu2019>();
        r.add<Menu2019_2>();
        r.add<MenuFunctions>();
        r.add<NeedsStoreAddress>();
        r.add<ObjectPooler>();
        r.add<OpenBridge>();
        r.add<OSXnativefullscreen>();
        r.add<ParentalGate>();
        r.add<Plane>();
        r.add<PlaneCrash>();
        r.add<PlaneDelayedStart>();
        r.add<PlaneDemo>();
        r.add<PlaneFall>();
        r.add<PoolObject>();
        // Pooled kinds after their base.
        r.add<Bomb, PoolObject>();
        // The second template argument hands the registry the base along with the class. Leaving
        // it out would still name a valid class, but the link to PoolObject would no longer be
        // passed on, so a new pooled kind needs the two-argument form and a place below the
        // PoolObject line.
        r.add<Bullet, PoolObject>();
        r.add<Missile, PoolObject>();
        r.add<PooledEffect, PoolObject>();
        r.add<PreMenu>();
        r.add<Purchase>();
        r.add<Quit>();
        r.add<RandomAnimBehaviour>();
        r.add<RandomColor>();
        r.add<RandomColorManager>();
        r.add<RandomSkybox>();
        r.add<ReOrientation>();
        r.add<ReturnToMenu>();
        r.add<RotateObject>();
        r.add<SceneLoader>();
        r.add<SceneLoaderAsync>();
        r.add<Scorer>();
        r.add<ScrollTexture>();
        r.add<SelectWagon>();
        r.add<ShooterController>();
        r.add<SimpleCameraRotator>();
        r.add<SimpleProjectileSphere>();
        r.add<SkullDeath>();
        r.add<SphereSmoothFollow>();
        r.add<Spray>();
        r.add<StarContact>();
        r.add<SwitchCameras1>();
        r.add<SwitchSender1>();
        r.add<TerrainCollision>();
        r.add<TouchLook>();
        // The same base-first rule as for the pooled kinds: TouchLook is added on the line before.
        // Name order happens to give the right sequence here, but a base whose name sorts after
        // its derived class would have to be moved up by hand.
        r.add<TouchLookLimited, TouchLook>();
        r.add<TowerManager>();
        r.add<TowerResetter>();
        r.add<TrailerSkullDeath>();
        r.add<TrainBotController>();
        r.add<TrainBotDemo>();
        r.add<TrainBotRelease>();
        r.add<TrainCounter>();
        r.add<TrainRotationalCorrector>();
        r.add<Translations>();
        r.add<TranslationsObjects>();
        r.add<TreeColor>();
        r.add<UpgradeRow>();
        r.add<WinIncreaseWealth>();
        r.add<Workshop>();
        r.add<Wreck>();
        // The value carries no result. The static needs something to be initialised with, and the
        // cast to void below keeps the compiler from warning that it is never read.
        return true;
    }();
    (void)once;
}

}  // namespace qx
