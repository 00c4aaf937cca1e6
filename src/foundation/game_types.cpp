#include "foundation/game_types.hpp"

#include "cameras/center_marker.hpp"
#include "cameras/look_at_ortho.hpp"
#include "combat/aim_gun.hpp"
#include "combat/force_field.hpp"
#include "combat/health.hpp"
#include "combat/plane.hpp"
#include "combat/plane_delayed_start.hpp"
#include "combat/tower_manager.hpp"
#include "combat/tower_resetter.hpp"
#include "effects/adjust_background_dimensions.hpp"
#include "effects/ambient_lighting.hpp"
#include "effects/flashing_color.hpp"
#include "effects/foot_steps.hpp"
#include "effects/inert_behaviours.hpp"
#include "effects/instantiation1.hpp"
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
#include "level/terrain_collision.hpp"
#include "level/trailer_skull_death.hpp"
#include "level/wreck.hpp"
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
#include "trains/train_rotational_corrector.hpp"

namespace qx {

// Every game behaviour type, one line each.
void register_game_types() {
    static const bool once = [] {
        Registry& r = Registry::global();
        r.add<AdjustBackgroundDimensions>("AdjustBackgroundDimensions");
        r.add<AimGun>("AimGun");
        r.add<AmbientLighting>("AmbientLighting");
        r.add<AnimatedSwitch2way>("AnimatedSwitch2way");
        r.add<AnimatedSwitch3way>("AnimatedSwitch3way");
        r.add<AnimatedSwitch4way>("AnimatedSwitch4way");
        r.add<AudioDeathManagerScript>("AudioDeathManagerScript");
        r.add<AudioSkullTrailerDeath>("AudioSkullTrailerDeath");
        r.add<BufferStop>("BufferStop");
        r.add<CarAnimation>("CarAnimation");
        r.add<CenterMarker>("CenterMarker");
        r.add<CollisionDeathTrain>("CollisionDeathTrain");
        r.add<DeactivateRotationalCorrector>("DeactivateRotationalCorrector");
        r.add<Driver>("Driver");
        r.add<DriverDeathTrain>("DriverDeathTrain");
        r.add<EnemyMoniter>("EnemyMoniter");
        r.add<ExplodableTree>("ExplodableTree");
        r.add<FalloutDeath>("FalloutDeath");
        r.add<fastmoi>("fastmoi");
        r.add<FFCloudFlow>("FFCloudFlow");
        r.add<FlashingColor>("FlashingColor");
        r.add<FootSteps>("FootSteps");
        r.add<ForceField>("ForceField");
        r.add<Health>("Health");
        r.add<instantiation1>("instantiation1");
        r.add<IntersectionControl>("IntersectionControl");
        r.add<IntersectionWaitZone>("IntersectionWaitZone");
        r.add<LookAtOrtho>("LookAtOrtho");
        r.add<ObjectPooler>("ObjectPooler");
        r.add<OpenBridge>("OpenBridge");
        r.add<OSXnativefullscreen>("OSXnativefullscreen");
        r.add<Plane>("Plane");
        r.add<PlaneDelayedStart>("PlaneDelayedStart");
        r.add<PoolObject>("PoolObject");
        r.add<RandomAnimBehaviour>("RandomAnimBehaviour");
        r.add<RandomColor>("RandomColor");
        r.add<RandomColorManager>("RandomColorManager");
        r.add<RandomSkybox>("RandomSkybox");
        r.add<ReOrientation>("ReOrientation");
        r.add<RotateObject>("RotateObject");
        r.add<Scorer>("Scorer");
        r.add<ScrollTexture>("ScrollTexture");
        r.add<SelectWagon>("SelectWagon");
        r.add<SkullDeath>("SkullDeath");
        r.add<Spray>("Spray");
        r.add<SwitchCameras1>("SwitchCameras1");
        r.add<SwitchSender1>("SwitchSender1");
        r.add<TerrainCollision>("TerrainCollision");
        r.add<TowerManager>("TowerManager");
        r.add<TowerResetter>("TowerResetter");
        r.add<TrailerSkullDeath>("TrailerSkullDeath");
        r.add<TrainCounter>("TrainCounter");
        r.add<TrainRotationalCorrector>("TrainRotationalCorrector");
        r.add<TreeColor>("TreeColor");
        r.add<Wreck>("Wreck");
        return true;
    }();
    (void)once;
}

}  // namespace qx
