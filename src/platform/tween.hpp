#pragma once
// Value tweens: a number moved from one value to another over a duration of game time with an
// easing, first of all the alpha of a renderer's material colour. A tween stops with the time
// scale, is dropped with what it moves, and can call an operation by name, with one argument,
// when it completes:
//   auto& tweens = engine().system<TweenSystem>();
//   TweenId id = tweens.alpha(*renderer, 1.0f, time);
//   tweens.on_complete(id, *this, "SetDifuseShading", Ref<GameObject>(piece));
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine.hpp"
#include "platform/render/mesh_renderer.hpp"

namespace qx {

enum class Ease { linear, in_quad, out_quad, in_out_quad };
// t in 0..1 (clamped) to the eased fraction, 0 at 0 and 1 at 1.
float ease(Ease e, float t);

using TweenId = std::uint64_t;  // 0 is no tween

class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine) : engine_(engine) {}

    // The alpha of the renderer's own material colour ("_Color") to `to` over `duration` s,
    // from where it stands now. A renderer has one alpha tween at a time: a new one replaces a
    // running one, whose completion then never comes. A duration of 0 or less lands at once,
    // in the next step of the tweens.
    TweenId alpha(MeshRenderer& renderer, float to, float duration, Ease e = Ease::linear);
    // A number from `from` to `to`, handed to apply at every step; dropped with owner.
    TweenId value(const Object& owner, float from, float to, float duration, std::function<void(float)> apply,
                  Ease e = Ease::linear);

    // When the tween completes (the last value applied), calls the operation of that name on b,
    // with arg as its one argument (none: an operation without arguments). An unknown
    // operation or an argument of the wrong kind is reported against b and returns false.
    bool on_complete(TweenId id, Behaviour& b, std::string_view operation, Value arg = {});

    void cancel(TweenId id);
    bool running(TweenId id) const;
    std::size_t count() const;

    // Steps every tween by the frame's game time, after update and timed sequences.
    void after_update() override;
    void before_scene_unload() override { tweens_.clear(); }

private:
    struct Tween {
        TweenId id;
        Ref<MeshRenderer> renderer;  // an alpha tween; else apply and owner
        std::function<void(float)> apply;
        Ref<Object> owner;
        float from, to, duration;
        double elapsed;
        Ease ease;
        Ref<Behaviour> done_target;
        const OperationInfo* done_op;
        Value done_arg;
        bool dead;  // replaced, cancelled or completed: swept after the next step
    };
    Tween* find(TweenId id);
    bool alive(const Tween& t) const;

    Engine& engine_;
    std::vector<Tween> tweens_;
    TweenId next_id_ = 1;
};

}  // namespace qx
