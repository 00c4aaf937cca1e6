/*
 * Enters the game's behaviour types in the global registry, each under a text name. The work sits
 * in the initialiser of a local static, so the first call to register_game_types fills the
 * registry and later calls return without touching it. Each entry pairs a class, given as template
 * argument, with a string, and the class needs its header among the includes above. A caller that
 * depends on these names must have called the function first.
 */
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
#include "effects/instantiation1.hpp"
#include "effects/rotate_object.hpp"
#include "effects/spray.hpp"
#include "foundation/object_pooler.hpp"
#include "level/enemy_moniter.hpp"
#include "level/scorer.hpp"
#include "level/trailer_skull_death.hpp"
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
    // The language runs this initialiser once even if several threads arrive together; the others
    // wait for it. If an add threw, the static would stay uninitialised and the next call would
    // run the list again from the top. Nothing called from here may call register_game_types,
    // since re-entering the initialiser is undefined behaviour.
    static const bool once = [] {
        Registry& r = Registry::global();
        // The compiler checks the class but not the string: a renamed class stops the build here,
        // while a misspelt name still compiles. Each string here equals its class name, and the
        // list is sorted by name without regard to case, so a new type has one obvious place.
        r.add<AimGun>("AimGun");
        r.add<AnimatedSwitch2way>("AnimatedSwitch2way");
        r.add<AnimatedSwitch3way>("AnimatedSwitch3way");
        r.add<AnimatedSwitch4way>("AnimatedSwitch4way");
        r.add<ButtonAvailability>("ButtonAvailability");
        r.add<CarAnimation>("CarAnimation");
        r.add<CenterMarker>("CenterMarker");
        r.add<DeactivateAllTypes>("DeactivateAllTypes");
        r.add<DeactivateRotationalCorrector>("DeactivateRotationalCorrector");
        r.add<DeleteAllPreferences>("DeleteAllPreferences");
        r.add<DisplayLoadingProgress>("DisplayLoadingProgress");
        r.add<Driver>("Driver");
        r.add<DriverDeathTrain>("DriverDeathTrain");
        r.add<EnemyMoniter>("EnemyMoniter");
        r.add<ForceField>("ForceField");
        r.add<GetItem>("GetItem");
        r.add<Health>("Health");
        // The lower-case first letter belongs to the class name, and the string repeats it
        // exactly.
        r.add<instantiation1>("instantiation1");
        r.add<Instructions_MacOS>("Instructions_MacOS");
        r.add<IntersectionControl>("IntersectionControl");
        r.add<IntersectionWaitZone>("IntersectionWaitZone");
        r.add<Introduction>("Introduction");
        r.add<LookAtOrtho>("LookAtOrtho");
        r.add<Menu2019>("Menu2019");
        // A type separate from Menu2019, with its own header and entry; neither line stands in for
        // the other.
        r.add<Menu2019_2>("Menu2019_2");
        r.add<MenuFunctions>("MenuFunctions");
        r.add<NeedsStoreAddress>("NeedsStoreAddress");
        r.add<ObjectPooler>("ObjectPooler");
        r.add<OpenBridge>("OpenBridge");
        r.add<ParentalGate>("ParentalGate");
        r.add<Plane>("Plane");
        r.add<PlaneDelayedStart>("PlaneDelayedStart");
        // This type comes with the object pooler's header, so it has no include of its own. It is
        // registered in its own right although other classes, such as PooledEffect, derive from
        // it.
        r.add<PoolObject>("PoolObject");
        r.add<PreMenu>("PreMenu");
        r.add<Purchase>("Purchase");
        r.add<Quit>("Quit");
        r.add<ReOrientation>("ReOrientation");
        r.add<ReturnToMenu>("ReturnToMenu");
        r.add<RotateObject>("RotateObject");
        r.add<SceneLoaderAsync>("SceneLoaderAsync");
        r.add<Scorer>("Scorer");
        r.add<SelectWagon>("SelectWagon");
        r.add<Spray>("Spray");
        r.add<SwitchCameras1>("SwitchCameras1");
        r.add<SwitchSender1>("SwitchSender1");
        r.add<TowerManager>("TowerManager");
        r.add<TowerResetter>("TowerResetter");
        r.add<TrailerSkullDeath>("TrailerSkullDeath");
        r.add<TrainRotationalCorrector>("TrainRotationalCorrector");
        r.add<Translations>("Translations");
        r.add<TranslationsObjects>("TranslationsObjects");
        r.add<UpgradeRow>("UpgradeRow");
        r.add<WinIncreaseWealth>("WinIncreaseWealth");
        r.add<Workshop>("Workshop");
        // The value carries no result; it only gives the static something to hold.
        return true;
    }();
    (void)once;
}

}  // namespace qx
