#pragma once
// The literal texts that scenes and game code must agree on: tags, object paths and names,
// clips, animator parameters, material properties, shaders, layers, input buttons, operations
// called by name, scene names and pool keys. They are case-sensitive and compared whole, so
// game code spells each one only here.
#include <string_view>

namespace qx {

namespace tags {
inline constexpr std::string_view GoodTrain = "GoodTrain";
inline constexpr std::string_view Trailer = "Trailer";
inline constexpr std::string_view DeathTrain = "DeathTrain";
inline constexpr std::string_view DeathWagon = "DeathWagon";
inline constexpr std::string_view DeathWagon_first = "DeathWagon_first";
inline constexpr std::string_view DeathCar = "DeathCar";
inline constexpr std::string_view WeaponsTargetGood = "WeaponsTargetGood";
inline constexpr std::string_view WeaponsTargetBad = "WeaponsTargetBad";
inline constexpr std::string_view AimGunGood = "AimGunGood";
inline constexpr std::string_view AimGunBad = "AimGunBad";
inline constexpr std::string_view bullet = "bullet";
inline constexpr std::string_view bullet1 = "bullet1";
inline constexpr std::string_view bullet2 = "bullet2";
inline constexpr std::string_view bullet3 = "bullet3";
inline constexpr std::string_view bullet4 = "bullet4";
inline constexpr std::string_view bullet5 = "bullet5";
inline constexpr std::string_view Tile2 = "Tile2";
inline constexpr std::string_view Tile3 = "Tile3";
inline constexpr std::string_view Plane = "Plane";
inline constexpr std::string_view TowerDefense = "TowerDefense";
inline constexpr std::string_view EnemyMoniter = "EnemyMoniter";
inline constexpr std::string_view TowerManager = "TowerManager";
inline constexpr std::string_view ForceFieldManager = "ForceFieldManager";
inline constexpr std::string_view BulletPoolerObject = "BulletPoolerObject";
inline constexpr std::string_view InstantiationPoint = "InstantiationPoint";
inline constexpr std::string_view SprayParticles = "SprayParticles";
inline constexpr std::string_view MainCamera = "MainCamera";
inline constexpr std::string_view Untagged = "Untagged";
}  // namespace tags

// Paths from the top-level objects, and child paths below a given object.
namespace paths {
inline constexpr std::string_view ButtonPlay = "TrainComplete/BUTTONS/ButtonPlay";
inline constexpr std::string_view ButtonLeft = "TrainComplete/BUTTONS/ButtonLeft";
inline constexpr std::string_view ButtonRight = "TrainComplete/BUTTONS/ButtonRight";
inline constexpr std::string_view Scorer = "TrainComplete/Scorer";
inline constexpr std::string_view Instantiator = "TrainComplete/Instantiator";
inline constexpr std::string_view CenterMarker = "TrainComplete/CenterMarker";
inline constexpr std::string_view TrainCameraTarget = "TrainComplete/Train/CameraTarget";
inline constexpr std::string_view MainCameraOrth = "TrainComplete/CENTER/CameraCarrier/MainCameraOrth";
inline constexpr std::string_view AudioSkullTrailerDeath = "TrainComplete/AudioSkullTrailerDeath";
inline constexpr std::string_view CanvasButton = "Canvas/Button";
// Below the locomotive (the object tagged GoodTrain).
inline constexpr std::string_view CameraTarget = "CameraTarget";
inline constexpr std::string_view HeightAdjuster = "HeightAdjuster";
inline constexpr std::string_view HeightAdjusterHealthWeaponsTarget = "HeightAdjuster/Health/WeaponsTarget";
}  // namespace paths

namespace names {
inline constexpr std::string_view AudioDeathManager = "AudioDeathManager";  // a child of the locomotive's parent
inline constexpr std::string_view ForceFieldBasicMultiple01_Mobile = "ForceFieldBasicMultiple01_Mobile";
inline constexpr std::string_view Plane3_S3 = "Plane3_S3";
inline constexpr std::string_view Terrain = "Terrain";
// A wagon added in play is named this followed by a decimal number.
inline constexpr std::string_view WagonPrefix = "Wagon";
}  // namespace names

namespace clips {
inline constexpr std::string_view Take001 = "Take 001";
inline constexpr std::string_view Open = "Open";
inline constexpr std::string_view Close = "Close";
inline constexpr std::string_view Up = "Up";
inline constexpr std::string_view Down = "Down";
inline constexpr std::string_view Recoil = "Recoil";
}  // namespace clips

// Animator state machine parameters.
namespace params {
inline constexpr std::string_view running = "running";
inline constexpr std::string_view idleAnimID = "idleAnimID";
}  // namespace params

// Material properties; the leading underscore is part of the literal.
namespace props {
inline constexpr std::string_view MainTex = "_MainTex";
inline constexpr std::string_view Color = "_Color";
inline constexpr std::string_view Cutoff = "_Cutoff";
inline constexpr std::string_view InnerColor = "_InnerColor";
inline constexpr std::string_view RimColor = "_RimColor";
inline constexpr std::string_view Mode = "_Mode";
inline constexpr std::string_view SrcBlend = "_SrcBlend";
inline constexpr std::string_view DstBlend = "_DstBlend";
inline constexpr std::string_view ZWrite = "_ZWrite";
}  // namespace props

// Material keywords.
namespace keywords {
inline constexpr std::string_view ALPHATEST_ON = "_ALPHATEST_ON";
inline constexpr std::string_view ALPHABLEND_ON = "_ALPHABLEND_ON";
inline constexpr std::string_view ALPHAPREMULTIPLY_ON = "_ALPHAPREMULTIPLY_ON";
}  // namespace keywords

namespace shaders {
inline constexpr std::string_view ToonBasic = "Toon/Basic";
inline constexpr std::string_view TransparentDiffuse = "Transparent/Diffuse";
}  // namespace shaders

namespace layers {
inline constexpr std::string_view Terrain = "Terrain";
inline constexpr std::string_view ForceField = "ForceField";
}  // namespace layers

// Named buttons of the input settings.
namespace buttons {
inline constexpr std::string_view Quit = "Quit";
inline constexpr std::string_view ZoomIn = "ZoomIn";
inline constexpr std::string_view ZoomOut = "ZoomOut";
}  // namespace buttons

// Operations called by name: named delayed calls and tween callbacks.
namespace ops {
inline constexpr std::string_view Shoot = "Shoot";
inline constexpr std::string_view RepeatFireMissile = "RepeatFireMissile";
inline constexpr std::string_view Done = "Done";
inline constexpr std::string_view SetDifuseShading = "SetDifuseShading";
}  // namespace ops

namespace scenes {
inline constexpr std::string_view PreMenu = "PreMenu";
inline constexpr std::string_view Menu = "Menu";
inline constexpr std::string_view Settings = "Settings";
inline constexpr std::string_view Workshop = "Workshop";
inline constexpr std::string_view Loading = "Loading";
inline constexpr std::string_view Game = "Game";
// A level scene is named this followed by the level number, without leading zeros.
inline constexpr std::string_view LevelPrefix = "Scene";
}  // namespace scenes

// Keys of the object pools that the guns, launchers and planes create.
namespace pools {
inline constexpr std::string_view bullet = "bullet";
inline constexpr std::string_view bullet1 = "bullet1";
inline constexpr std::string_view bullet2 = "bullet2";
inline constexpr std::string_view bullet3 = "bullet3";
inline constexpr std::string_view bullet4 = "bullet4";
inline constexpr std::string_view bullet5 = "bullet5";
inline constexpr std::string_view bulletAA = "bulletAA";
inline constexpr std::string_view bullet_AA = "bullet_AA";
inline constexpr std::string_view impactFlash = "impactFlash";
// Asked for by the hits of upgraded guns; made only by guns given a special flash.
inline constexpr std::string_view impactFlashSpecial = "impactFlashSpecial";
inline constexpr std::string_view missile = "missile";
// The smoke clouds that missiles leave where they strike.
inline constexpr std::string_view crashCloud = "crashCloud";
inline constexpr std::string_view Bomb = "Bomb";
}  // namespace pools

}  // namespace qx
