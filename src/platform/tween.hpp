#pragma once
// Value tweens: a number moved from one value to another over game time with an easing, first
// of all the alpha of a renderer's material colour. A tween is a routine on the scheduler owned
// by what it moves, so it stands still with the time scale and ends with its owner's
// deactivation or destruction. It may call an operation by name, with one argument, when it
// completes:
//   tween_alpha(*renderer, 1.0f, time, Ease::linear, {this, "SetDifuseShading", Ref<GameObject>(piece)});
#include <functional>
#include <string_view>
#include <utility>

#include "platform/render/mesh_renderer.hpp"
#include "platform/routine.hpp"
#include "platform/value.hpp"

namespace qx {

class Behaviour;
class Component;

enum class Ease { linear, in_quad, out_quad, in_out_quad };
// t in 0..1 (clamped) to the eased fraction, 0 at 0 and 1 at 1.
float ease(Ease e, float t);

// The call a tween makes once its last value is applied; no target: none. An unknown
// operation or an argument of the wrong kind is reported against the target when the tween
// starts, and the tween runs without it.
struct TweenDone {
    TweenDone() = default;
    TweenDone(Behaviour* t, std::string_view op) : target(t), operation(op) {}
    TweenDone(Behaviour* t, std::string_view op, Value a) : target(t), operation(op), arg(std::move(a)) {}
    Behaviour* target = nullptr;
    std::string_view operation;
    Value arg;
};

// The alpha of the renderer's own material colour ("_Color") to `to` over `duration` s, from
// where it stands now. A renderer has one alpha tween at a time (its routines are its tweens): a
// new one replaces a running one, whose completion then never comes. A duration of 0 or less
// lands at once. The handle is empty when the tween has ended already.
RoutineHandle tween_alpha(MeshRenderer& renderer, float to, float duration, Ease e = Ease::linear, TweenDone done = {});
// A number from `from` to `to`, handed to apply at every step.
RoutineHandle tween_value(Component& owner, float from, float to, float duration, std::function<void(float)> apply,
                          Ease e = Ease::linear, TweenDone done = {});

}  // namespace qx
