#include "foundation/game_types.hpp"

#include "cameras/center_marker.hpp"
#include "cameras/look_at_ortho.hpp"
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
#include "effects/instantiation1.hpp"
#include "effects/pooled_effect.hpp"
#include "effects/rotate_object.hpp"
#include "effects/spray.hpp"
#include "foundation/object_pooler.hpp"
#include "level/enemy_moniter.hpp"
#include "level/scorer.hpp"
#include "level/trailer_skull_death.hpp"
#include "platform/reflection.hpp"
#include "trains/animated_switch_2way.hpp"
#include "trains/animated_switch_3way.hpp"
#include "trains/animated_switch_4way.hpp"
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
        r.add<AimGun>("AimGun");
        r.add<AnimatedSwitch2way>("AnimatedSwitch2way");
        r.add<AnimatedSwitch3way>("AnimatedSwitch3way");
        r.add<AnimatedSwitch4way>("AnimatedSwitch4way");
        r.add<CarAnimation>("CarAnimation");
        r.add<CenterMarker>("CenterMarker");
        r.add<DeactivateRotationalCorrector>("DeactivateRotationalCorrector");
        r.add<DelayedDeactivation>("DelayedDeactivation");
        r.add<DelayedWeaponisation>("DelayedWeaponisation");
        r.add<Driver>("Driver");
        r.add<DriverDeathTrain>("DriverDeathTrain");
        r.add<EnemyMoniter>("EnemyMoniter");
        r.add<FireMissiles>("FireMissiles");
        r.add<ForceField>("ForceField");
        r.add<Health>("Health");
        r.add<instantiation1>("instantiation1");
        r.add<IntersectionControl>("IntersectionControl");
        r.add<IntersectionWaitZone>("IntersectionWaitZone");
        r.add<LookAtOrtho>("LookAtOrtho");
        r.add<ObjectPooler>("ObjectPooler");
        r.add<OpenBridge>("OpenBridge");
        r.add<Plane>("Plane");
        r.add<PlaneCrash>("PlaneCrash");
        r.add<PlaneDelayedStart>("PlaneDelayedStart");
        r.add<PlaneDemo>("PlaneDemo");
        r.add<PlaneFall>("PlaneFall");
        r.add<PoolObject>("PoolObject");
        // Pooled kinds after their base.
        r.add<Bomb, PoolObject>("Bomb");
        r.add<Bullet, PoolObject>("Bullet");
        r.add<Missile, PoolObject>("Missile");
        r.add<PooledEffect, PoolObject>("PooledEffect");
        r.add<ReOrientation>("ReOrientation");
        r.add<RotateObject>("RotateObject");
        r.add<Scorer>("Scorer");
        r.add<SelectWagon>("SelectWagon");
        r.add<ShooterController>("ShooterController");
        r.add<SimpleProjectileSphere>("SimpleProjectileSphere");
        r.add<Spray>("Spray");
        r.add<SwitchCameras1>("SwitchCameras1");
        r.add<SwitchSender1>("SwitchSender1");
        r.add<TowerManager>("TowerManager");
        r.add<TowerResetter>("TowerResetter");
        r.add<TrailerSkullDeath>("TrailerSkullDeath");
        r.add<TrainRotationalCorrector>("TrainRotationalCorrector");
        return true;
    }();
    (void)once;
}

}  // namespace qx
