/*
 * Runs a controller's state machine and plays the clip of its current state. Setters only store
 * parameter values; the next advance reads them, takes at most one transition, and then poses the
 * object and fires clip events. Every step starts with bind, which resets state, time and values
 * when the controller has been swapped. The time in played_ only grows, even backwards; pose turns
 * it into clip time.
 */
#include "platform/animation/animator.hpp"

#include <cmath>

namespace qx {

void Animator::describe(Schema<Animator>& s) { s.field("controller", &Animator::controller).field("speed", &Animator::speed); }

// Swaps are noticed by pointer comparison. Afterwards values_ has one entry per parameter, and
// current_ = -1 makes the next advance enter the entry state.
bool Animator::bind() {
    if (bound_ == controller) return controller != nullptr;
    bound_ = controller;
    current_ = -1;
    played_ = 0;
    values_.clear();
    if (controller) {
        for (const AnimatorParameter& p : controller->parameters) values_.push_back(p.default_value);
    }
    return controller != nullptr;
}

// A parameter of the other type counts as missing, so set_bool on an integer warns and changes
// nothing.
int Animator::find(std::string_view name, bool want_bool, const char* op) const {
    const int i = controller ? controller->parameter_index(name) : -1;
    const char* type = want_bool ? "bool" : "integer";
    if (i < 0 || controller->parameters[static_cast<std::size_t>(i)].is_bool != want_bool) {
        engine().log().warning(game_object().path() + ": Animator." + op + ": no " + type + " parameter \"" +
                               std::string(name) + "\"" + (controller ? " in " + controller->asset : " (no controller)"));
        return -1;
    }
    return i;
}

// A const getter cannot bind, so until bind has run for this controller the default answers. The
// index must come from a successful find.
int Animator::value(int parameter) const {
    if (bound_ == controller && static_cast<std::size_t>(parameter) < values_.size())
        return values_[static_cast<std::size_t>(parameter)];
    return controller->parameters[static_cast<std::size_t>(parameter)].default_value;
}

void Animator::set(std::string_view name, bool is_bool, int v, const char* op) {
    bind();
    if (int i = find(name, is_bool, op); i >= 0) values_[static_cast<std::size_t>(i)] = v;
}

void Animator::set_bool(std::string_view name, bool v) { set(name, true, v ? 1 : 0, "set_bool"); }
void Animator::set_integer(std::string_view name, int v) { set(name, false, v, "set_integer"); }

bool Animator::get_bool(std::string_view name) const {
    const int i = find(name, true, "get_bool");
    return i >= 0 && value(i) != 0;
}

int Animator::get_integer(std::string_view name) const {
    const int i = find(name, false, "get_integer");
    return i >= 0 ? value(i) : 0;
}

const std::string& Animator::current_state() const {
    static const std::string none;
    return bound_ && current_ >= 0 ? bound_->states[static_cast<std::size_t>(current_)].name : none;
}

bool Animator::holds(const AnimatorTransition& t) const {
    for (const AnimatorCondition& c : t.conditions) {
        const int v = values_[static_cast<std::size_t>(c.parameter)];
        bool ok = false;
        switch (c.test) {
            case AnimatorCondition::Test::equals: ok = v == c.value; break;
            case AnimatorCondition::Test::not_equals: ok = v != c.value; break;
            case AnimatorCondition::Test::greater: ok = v > c.value; break;
            case AnimatorCondition::Test::less: ok = v < c.value; break;
        }
        if (!ok) return false;
    }
    if (t.at_end) {
        // Needs a current state, which advance ensures. A state without a clip counts as finished
        // at once; for a loop, played_ is not wrapped, so this holds after the first pass.
        const AnimationClip* clip = bound_->states[static_cast<std::size_t>(current_)].clip;
        return !clip || played_ >= clip->length;
    }
    return true;
}

void Animator::enter(int state) {
    current_ = state;
    played_ = 0;
    const std::string name = bound_->states[static_cast<std::size_t>(state)].name;  // listeners may change the controller
    for (Component* c : game_object().get_components<Component>()) {
        auto* listener = dynamic_cast<AnimatorStateListener*>(c);
        if (!listener || !c->is_active_and_enabled()) continue;
        engine().guarded(*c, "on_state_enter", [&] { listener->on_state_enter(*this, name); });
    }
}

void Animator::advance(float dt) {
    if (!bind()) return;
    // The first step only enters the entry state and shows its first pose; dt starts to count from
    // the next one.
    if (current_ < 0) {
        enter(bound_->entry);
        pose(0);
        return;
    }
    const AnimatorStateInfo& state = bound_->states[static_cast<std::size_t>(current_)];
    const float previous = played_;
    played_ += dt * std::fabs(speed * state.speed);
    for (const AnimatorTransition& t : bound_->transitions) {
        // An "any" transition skips its own target, or it would restart that state on every step
        // while its conditions hold.
        if ((t.from == current_ || (t.from < 0 && t.to != current_)) && holds(t)) {
            enter(t.to);
            pose(0);
            return;
        }
    }
    pose(previous);
}

void Animator::pose(float previous) {
    // Binds again because a listener in enter may have swapped the controller or disabled this
    // component. In both cases current_ is -1 and there is nothing to pose.
    if (!bind() || current_ < 0) return;
    const AnimatorStateInfo& state = bound_->states[static_cast<std::size_t>(current_)];
    if (!state.clip) return;
    const AnimationClip& clip = *state.clip;
    const float length = clip.length;
    const bool forward = speed * state.speed >= 0;
    const float w = clip.wrap == WrapMode::loop ? std::fmod(played_, length) : std::min(played_, length);
    // Backwards the time is mirrored: with length 2 and 0.5 seconds played, the pose is the one at
    // 1.5.
    player_.apply(clip, game_object(), forward ? w : length - w);
    // Unwrapped times go to the events so that each loop counts. Backwards, with length 2, going
    // from 0.5 to 0.75 played becomes 1.5 to 1.25.
    const float t0 = forward ? previous : length - previous;
    const float t1 = forward ? played_ : length - played_;
    fire_clip_events(clip, game_object(), t0, t1, warned_no_receiver_);
}

// Values set while disabled survive this bind, since set has already bound the controller.
void Animator::on_enable() {
    engine().system<AnimationSystem>().add(*this);
    bind();
}

void Animator::on_disable() {
    engine().system<AnimationSystem>().remove(*this);
    bound_ = nullptr;  // the next bind starts afresh
    current_ = -1;
}

}  // namespace qx
