// The members other behaviours reach across the game, by the names scenes and calls use.
#include "test_world.hpp"

namespace qx {
namespace {

// Members are looked up by string, so renaming one in a type's registration still compiles; this
// test is what notices. Names must match exactly, odd spellings included.
TEST(BehaviourInterfaces, EveryCrossingMemberIsThereByName) {
    testing::register_all_types();
    struct Case {
        const char* type;
        std::vector<const char*> fields;
        std::vector<const char*> operations;
    };
    // Each row gives a type, then its fields, then its operations. An empty list means that
    // nothing of that kind is checked, and members beyond those listed do not make a row fail.
    const Case cases[] = {
        {"Driver", {"trainspeed", "cutGUI", "TrailersPositive", "GapsPositive", "PosNo", "InstaTime", "Counter", "ColorTrailer", "HealthParticlestransform"},
         {"FinishUp", "Pause", "StartHealthExpansion", "SpeedSlider", "GogoStart"}},
        {"DriverDeathTrain", {"cutGUI", "trainspeed", "TrailersPositive", "GapsPositive"}, {"Reverse"}},
        {"AnimatedSwitch2way", {"Active", "isOccupiedByEnemy", "isOccupiedByFriend", "occupyingEnemy"}, {"RedSwitcher"}},
        {"AnimatedSwitch3way", {"Active", "isOccupiedByEnemy", "occupyingEnemy"}, {"RedSwitcher", "RedSwitcherBranched"}},
        {"Health", {"HealthValue", "destructionTripped", "activeShooters"}, {"LoseHealthMissile", "LoseHealthBomb", "BoostHealth"}},
        {"AimGun", {"Targets", "TargetsGO", "selectedTarget", "targetAcquired", "isAA"}, {"Shoot"}},
        {"Plane", {"canDropBombs"}, {"StopBombing"}},
        {"PlaneDelayedStart", {}, {"Restart"}},
        {"TowerManager", {"tower", "aimGun", "weaponsTarget", "turretActive"}, {"StartRemotelyRemoveTurretAnim"}},
        {"TowerResetter", {}, {"Reset"}},
        {"ForceField", {"ForceFields", "isActive"}, {"ActivateButton"}},
        {"EnemyMoniter", {"enemyHealthObjects", "TrainsBad", "TowersBad", "ForceFieldNumber", "ForceFieldIcon", "nextWagonColor"},
         {"AddMoney", "UpdateStars", "Recount"}},
        {"Scorer", {}, {"ReduceScore"}},
        {"TrailerSkullDeath", {"AssignedNumber"}, {}},
        {"instantiation1", {}, {"spawnerSingle"}},
        {"Spray", {}, {"emitSpray"}},
        {"CenterMarker", {"trainBotting"}, {}},
        {"LookAtOrtho", {"target"}, {}},
        {"PoolObject", {"poolKey"}, {"Done"}},
    };
    for (const Case& c : cases) {
        const TypeInfo* t = Registry::global().find(c.type);
        // A missing type ends the whole test, because t is dereferenced next. Fields and
        // operations use EXPECT instead, so one run reports every missing name up to that point.
        ASSERT_NE(t, nullptr) << c.type;
        for (const char* f : c.fields) EXPECT_NE(t->field(f), nullptr) << c.type << "." << f;
        // Only the operation's name is checked, not its argument count or types, so a changed
        // signature passes here.
        for (const char* op : c.operations) EXPECT_TRUE(t->has_operation(op)) << c.type << "." << op;
    }
}

}  // namespace
}  // namespace qx
