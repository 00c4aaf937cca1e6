#pragma once
// Animation state machines: an animator plays the clip of its current state and moves between
// states when its bool and integer parameters meet a transition's conditions.
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/animation.hpp"
#include "platform/reflection.hpp"

namespace qx {

class Animator;

// A behaviour on the animator's object that also derives from this hears each state it enters.
class AnimatorStateListener {
public:
    virtual void on_state_enter(Animator& animator, std::string_view state) = 0;

protected:
    ~AnimatorStateListener() = default;
};

class Animator final : public Component {
public:
    const AnimatorController* controller = nullptr;
    float speed = 1;

    // Parameters by name. A name the controller lacks, or of the other type, is warned about
    // and changes nothing (reads give false and 0).
    void set_bool(std::string_view name, bool value);
    bool get_bool(std::string_view name) const;
    void set_integer(std::string_view name, int value);
    int get_integer(std::string_view name) const;

    // Empty until the first step after the animator became active enters the entry state.
    const std::string& current_state() const;
    bool is_in_state(std::string_view name) const { return !current_state().empty() && current_state() == name; }
    // Seconds of the current state's clip played since the state was entered.
    float state_time() const { return played_; }

    // One step: the entry state first, else time moves on and the first transition that holds
    // is taken; then the current clip poses the children. The module calls it.
    void advance(float dt);

    void on_enable() override;
    // Leaving resets the state machine: back to the entry state and default parameters.
    void on_disable() override;
    static void describe(Schema<Animator>& s);

private:
    friend class LiveList<Animator>;
    bool bind();
    int find(std::string_view name, bool want_bool, const char* op) const;
    int value(int parameter) const;
    void set(std::string_view name, bool is_bool, int v, const char* op);
    bool holds(const AnimatorTransition& t) const;
    void enter(int state);
    void pose(float previous);

    const AnimatorController* bound_ = nullptr;
    std::vector<int> values_;
    int current_ = -1;
    float played_ = 0;
    ClipPlayer player_;
    bool warned_no_receiver_ = false;
    std::int32_t live_slot_ = -1;
};

}  // namespace qx
