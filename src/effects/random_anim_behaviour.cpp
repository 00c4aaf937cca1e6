/*
 * Answers an animator's state entry by sending it one number from a list.
 */
#include "effects/random_anim_behaviour.hpp"

namespace qx {

void RandomAnimBehaviour::on_state_enter(Animator& animator, std::string_view entered) {
    // With a state name set, entries into other states are ignored.
    if (!state.empty() && entered != state) return;
    const int n = static_cast<int>(m_stateIDArray.size());
    // The draw is an index, not the number sent: from {5, 9} a draw of 1 sends 9. An empty list
    // sends 0.
    animator.set_integer(m_parameterName, n ? m_stateIDArray[static_cast<std::size_t>(engine().random().range(0, n))] : 0);
}

void RandomAnimBehaviour::describe(Schema<RandomAnimBehaviour>& s) {
    s.field("m_parameterName", &RandomAnimBehaviour::m_parameterName)
        .field("m_stateIDArray", &RandomAnimBehaviour::m_stateIDArray)
        .field("state", &RandomAnimBehaviour::state);
}

}  // namespace qx
