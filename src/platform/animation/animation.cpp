/*
 * Plays clips with one AnimationState per non-null entry of the clips list. Most public calls go
 * through sync_states first, so edits to clips take effect at the next call. Once a frame
 * AnimationSystem advances its registered components; each playing state moves its time, poses the
 * children through its ClipPlayer and then fires the events it passed. Components register in
 * on_enable and leave in on_disable.
 */
#include "platform/animation/animation.hpp"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator.hpp"

namespace qx {

void Animation::describe(Schema<Animation>& s) {
    s.field("clips", &Animation::clips).field("play_automatically", &Animation::play_automatically);
}

// Matches states to clips by pointer, so a clip that stays in the list keeps its time, speed and
// playing flag. A rebuild replaces the vector, which ends the life of state pointers and spans
// handed out before.
void Animation::sync_states() {
    std::size_t k = 0;
    bool same = true;
    for (const AnimationClip* c : clips) {
        if (!c) continue;
        if (k >= states_.size() || states_[k].clip != c) {
            same = false;
            break;
        }
        ++k;
    }
    if (same && k == states_.size()) return;
    std::vector<AnimationState> next;
    for (const AnimationClip* c : clips) {
        if (!c) continue;
        auto old = std::find_if(states_.begin(), states_.end(), [c](const AnimationState& s) { return s.clip == c; });
        if (old != states_.end()) {
            next.push_back(*old);
        } else {
            next.emplace_back().clip = c;
        }
    }
    states_ = std::move(next);
}

AnimationState* Animation::state(std::string_view clip_name) {
    sync_states();
    for (AnimationState& s : states_) {
        if (s.clip->name == clip_name) return &s;
    }
    return nullptr;
}

std::span<AnimationState> Animation::states() {
    sync_states();
    return states_;
}

bool Animation::play(std::string_view clip_name) {
    AnimationState* chosen = state(clip_name);
    if (!chosen) {
        engine().log().warning(game_object().path() + ": Animation.play: no clip \"" + std::string(clip_name) + "\"");
        return false;
    }
    for (AnimationState& s : states_) s.playing = false;
    chosen->playing = true;
    return true;
}

bool Animation::play() {
    sync_states();
    if (states_.empty()) {
        engine().log().warning(game_object().path() + ": Animation.play: no clips to play");
        return false;
    }
    return play(states_.front().clip->name);
}

void Animation::stop() {
    sync_states();
    for (AnimationState& s : states_) s.playing = false, s.time = 0;
}

void Animation::stop(std::string_view clip_name) {
    if (AnimationState* s = state(clip_name)) s->playing = false, s->time = 0;
}

// Being const, this does not sync: it reports the states as the last sync left them.
bool Animation::is_playing() const {
    return std::any_of(states_.begin(), states_.end(), [](const AnimationState& s) { return s.playing; });
}

bool Animation::is_playing(std::string_view clip_name) const {
    return std::any_of(states_.begin(), states_.end(),
                       [&](const AnimationState& s) { return s.playing && s.clip->name == clip_name; });
}

void Animation::on_enable() {
    engine().system<AnimationSystem>().add(*this);
    sync_states();
    if (play_automatically && !states_.empty()) play();
}

void Animation::on_disable() { engine().system<AnimationSystem>().remove(*this); }

void Animation::advance(float dt) {
    sync_states();
    // Indexed, with the size read afresh, because an event hook may rebuild states_ during the
    // loop and would invalidate iterators.
    for (std::size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].playing) advance(states_[i], dt);
    }
}

void Animation::advance(AnimationState& s, float dt) {
    const AnimationClip& clip = *s.clip;
    const float length = clip.length;
    const float t0 = s.time;
    const float t1 = t0 + s.speed * dt;
    if (clip.wrap == WrapMode::loop) {
        // Floor wraps both directions: with length 2, t1 = 5 gives 1 and t1 = -0.5 gives 1.5.
        // Rounding can turn a tiny negative t1 into length itself, hence the next line.
        s.time = t1 - length * std::floor(t1 / length);
        if (s.time >= length) s.time = 0;
        s.player.apply(clip, game_object(), s.time);
    } else {
        const float at = std::clamp(t1, 0.0f, length);
        s.player.apply(clip, game_object(), at);
        const bool ended = (s.speed > 0 && t1 >= length) || (s.speed < 0 && t1 <= 0);
        s.time = ended ? 0 : at;
        if (ended) s.playing = false;
    }
    // Last: an event's hook may change this animation, even its list of states.
    fire_clip_events(clip, game_object(), t0, t1, warned_no_receiver_);
}

void AnimationSystem::add(Animator& a) { animators_.add(a); }
void AnimationSystem::remove(Animator& a) { animators_.remove(a); }

void AnimationSystem::after_update() {
    const float dt = engine_.time().delta();
    // Animators go second, so where both drive the same transform the animator's pose stands.
    animations_.for_each([dt](Animation& a) { a.advance(dt); });
    animators_.for_each([dt](Animator& a) { a.advance(dt); });
}

}  // namespace qx
