#pragma once
// Keyframe clips (assets/animations/NAME.json) and animator state machines
// (assets/animators/NAME.json), loaded once per engine and named as text in scene files.
//
// A clip file: {"name": "Take 001", "length": 1, "wrap": "loop" | "once",
//   "curves": [{"path": "Wheels/Front", "rotation": [[0, [0, 0, 0]], [1, [360, 0, 0]]]}],
//   "events": [{"time": 0.5, "call": "Step"}]}
// Curves name children by path below the animated object ("" for the object itself) and key
// position, rotation (Euler degrees, so a key of 360 is a whole turn) and scale, linearly
// between keys. Events call an operation without arguments on the animated object's behaviours.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/asset_file.hpp"
#include "platform/engine.hpp"
#include "platform/reflection.hpp"

namespace qx {

enum class WrapMode { once, loop };

struct Vec3Key {
    float time = 0;
    glm::vec3 value{0.0f};
};

struct AnimationCurve {
    std::string path;
    std::vector<Vec3Key> position, rotation, scale;  // any may be empty
};

struct AnimationEvent {
    float time = 0;
    std::string call;
};

struct AnimationClip {
    std::string asset;  // file name without .json
    std::string name;   // what play() is given
    float length = 1;
    WrapMode wrap = WrapMode::once;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;
};

// Linear between keys, held before the first and after the last; keys sorted by time.
glm::vec3 sample_keys(const std::vector<Vec3Key>& keys, float t);

bool parse_animation_clip(const std::string& asset, const Json& j, AnimationClip& out, std::string& error);

// Writes a clip's pose onto the transforms below a root.
class ClipPlayer {
public:
    // The pose at t seconds into the clip (0..length).
    void apply(const AnimationClip& clip, GameObject& root, float t);

private:
    void bind(const AnimationClip& clip, GameObject& root);
    const AnimationClip* bound_ = nullptr;
    std::vector<Ref<Transform>> targets_;  // one per curve; absent where no such child
};

// Calls the events that playback passed going from t0 to t1 on root's behaviours. Times are
// playback times: a loop's are not wrapped, so each pass counts. Forwards an event fires in
// [t0, t1), backwards in (t1, t0]; at the end of a clip that does not loop, its last instant
// counts too. An event that no behaviour takes is warned about once per warned flag (a
// member of the playing component). Hooks may change anything, so callers hold nothing
// across this call.
void fire_clip_events(const AnimationClip& clip, GameObject& root, float t0, float t1, bool& warned);

// ---- animator state machines ----

struct AnimatorParameter {
    std::string name;
    bool is_bool = false;
    int default_value = 0;
};

struct AnimatorCondition {
    enum class Test { equals, not_equals, greater, less };
    int parameter = 0;
    Test test = Test::equals;
    int value = 0;
};

struct AnimatorTransition {
    int from = -1;  // -1: from any state but its target
    int to = 0;
    std::vector<AnimatorCondition> conditions;  // all must hold
    bool at_end = false;                        // and the state's clip has played through once
};

struct AnimatorStateInfo {
    std::string name;
    const AnimationClip* clip = nullptr;
    float speed = 1;
};

// A controller file: {"parameters": {"running": false, "idleAnimID": 0}, "entry": "Idle",
//   "states": [{"name": "Idle", "clip": "robot_idle", "speed": 1}, ...],
//   "transitions": [{"from": "Idle", "to": "Walk", "when": {"running": true}},
//                   {"from": "any", "to": "Wave", "when": {"idleAnimID": {"greater": 1}}},
//                   {"from": "Wave", "to": "Idle", "at_end": true}]}
// A parameter's default value gives its type: true/false for a bool, a whole number for an
// integer. Transitions are tried in file order; the first that holds is taken.
struct AnimatorController {
    std::string asset;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorStateInfo> states;
    std::vector<AnimatorTransition> transitions;
    int entry = 0;

    int parameter_index(std::string_view name) const;  // -1 when none
    int state_index(std::string_view name) const;
};

class AnimationLibrary;
bool parse_animator_controller(const std::string& asset, const Json& j, AnimationLibrary& clips,
                               AnimatorController& out, std::string& error);

class AnimationLibrary final : public EngineSystem {
public:
    explicit AnimationLibrary(Engine& engine) : engine_(engine) {}

    // Null with error set when the asset is missing or broken.
    const AnimationClip* clip(std::string_view asset, std::string* error = nullptr);
    const AnimatorController* controller(std::string_view asset, std::string* error = nullptr);
    // Assets made in code join under their asset name, replacing one of that name.
    const AnimationClip& add_clip(AnimationClip clip);
    const AnimatorController& add_controller(AnimatorController controller);

private:
    Engine& engine_;
    AssetCache<AnimationClip> clips_;
    AssetCache<AnimatorController> controllers_;
};

// Clip and controller fields name their asset: "clips": ["wheel_spin"], "controller": "robot".
template <>
struct FieldCodec<const AnimationClip*> : PlainCodec<const AnimationClip*> {
    static std::string type_name() { return "animation clip"; }
    static Json to_json(const AnimationClip* c) { return c ? Json(c->asset) : Json(nullptr); }
    static bool from_json(const AnimationClip*& c, const Json& j, LoadContext& ctx, std::string& error);
};

template <>
struct FieldCodec<const AnimatorController*> : PlainCodec<const AnimatorController*> {
    static std::string type_name() { return "animator controller"; }
    static Json to_json(const AnimatorController* c) { return c ? Json(c->asset) : Json(nullptr); }
    static bool from_json(const AnimatorController*& c, const Json& j, LoadContext& ctx, std::string& error);
};

}  // namespace qx
