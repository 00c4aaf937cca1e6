#pragma once
#include <string>
#include <vector>

#include "platform/animation/animator.hpp"

namespace qx {

// Picks a random idle animation each time its animator enters its state, through an integer
// parameter of the animator on the same object.
class RandomAnimBehaviour : public Behaviour, public AnimatorStateListener {
public:
    std::string m_parameterName = "idleAnimID";
    std::vector<int> m_stateIDArray{0, 1, 2, 3};
    std::string state;  // the state it belongs to; empty: every state

    void on_state_enter(Animator& animator, std::string_view entered) override;
    static void describe(Schema<RandomAnimBehaviour>& s);
};

}  // namespace qx
