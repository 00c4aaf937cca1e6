#pragma once
// Keyframe animation: an object plays clips by name onto its children, on game time.
#include <span>
#include <string_view>
#include <vector>

#include "platform/animation/animation_clip.hpp"
#include "platform/live_list.hpp"
#include "platform/reflection.hpp"

namespace qx {

// How one clip of an Animation plays.
struct AnimationState {
    const AnimationClip* clip = nullptr;
    float time = 0;   // seconds into the clip
    float speed = 1;  // negative plays backwards
    bool playing = false;
    ClipPlayer player;

    const std::string& name() const { return clip->name; }
    float length() const { return clip->length; }
};

class Animation final : public Component {
public:
    std::vector<const AnimationClip*> clips;  // the first is the one played by default
    bool play_automatically = true;           // each time the object becomes active

    // The state of the clip of that name, or null.
    AnimationState* state(std::string_view clip_name);
    // Plays that clip from its current time and stops the others; false, with a warning,
    // when there is no such clip. A clip that does not loop stops at its end (at its start
    // when playing backwards), keeps that pose, and its time goes back to 0.
    bool play(std::string_view clip_name);
    bool play();  // the first clip
    // Stops every clip and rewinds it.
    void stop();
    void stop(std::string_view clip_name);
    bool is_playing() const;
    bool is_playing(std::string_view clip_name) const;
    std::span<AnimationState> states();

    // Moves every playing clip on by dt seconds and poses the children; the module calls it.
    void advance(float dt);

    void on_enable() override;
    void on_disable() override;
    static void describe(Schema<Animation>& s);

private:
    friend class LiveList<Animation>;
    void sync_states();
    void advance(AnimationState& s, float dt);
    std::vector<AnimationState> states_;
    bool warned_no_receiver_ = false;
    std::int32_t live_slot_ = -1;
};

class Animator;

// Moves animations and animators on after update, before late_update, so late hooks (such
// as cameras) see the posed objects.
class AnimationSystem final : public EngineSystem {
public:
    explicit AnimationSystem(Engine& engine) : engine_(engine) {}
    void after_update() override;

    void add(Animation& a) { animations_.add(a); }
    void remove(Animation& a) { animations_.remove(a); }
    void add(Animator& a);
    void remove(Animator& a);

private:
    Engine& engine_;
    LiveList<Animation> animations_;
    LiveList<Animator> animators_;
};

}  // namespace qx
