/*
 * Moves a number over frames by a scheduler routine and hands each step to a callback. Both
 * starters check the completion call up front with resolve, then give run to the scheduler under
 * the owning component. Run applies a step, waits for the next frame and repeats until the
 * duration is reached, then makes the call if its target still exists.
 */
#include "platform/tween.hpp"

#include "platform/engine.hpp"
#include "platform/math.hpp"
#include "platform/reflection.hpp"

namespace qx {

float ease(Ease e, float t) {
    t = clamp01(t);
    switch (e) {
        case Ease::linear: return t;
        case Ease::in_quad: return t * t;
        case Ease::out_quad: return t * (2 - t);
        // The halves meet at 0.5, where both give 0.5; at 0.75 the second gives 1 - 2 * 0.0625 =
        // 0.875.
        case Ease::in_out_quad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

namespace {

struct Completion {
    Ref<Behaviour> target;
    const OperationInfo* op = nullptr;
    Value arg;
};

Completion resolve(Engine& engine, TweenDone& done) {
    if (!done.target) return {};
    Completion c;
    std::string error;
    c.op = operation_for_call(done.target->type_info(), done.operation, done.arg, c.arg, error);
    // On failure the target stays empty, which is what keeps run from using the null op.
    if (!c.op) engine.report_error(done.target, "tween", error);
    else c.target = Ref<Behaviour>(done.target);
    return c;
}

// The frame a tween starts in counts towards it, as if it had started before the frame's
// updates: a tween started afresh every frame still moves. The last step lands exactly on `to`.
Routine run(Engine& engine, float from, float to, float duration, Ease e, std::function<void(float)> apply, Completion done) {
    for (double elapsed = engine.time().delta();; elapsed += engine.time().delta()) {
        // Negated so that a NaN duration also ends at once. A duration of 0 is last on its first
        // pass, so the division below is not reached.
        const bool last = !(elapsed + 1e-6 < duration);  // the clocks' slack: 50 frames of 0.02 s are 1 s
        apply(last ? to : lerp_unclamped(from, to, ease(e, static_cast<float>(elapsed / duration))));
        if (last) break;
        co_await next_frame();
    }
    if (Behaviour* target = done.target.get()) {
        engine.guarded(*target, done.op->name, [&] { call_operation(*done.op, *target, done.arg); });
    }
}

RoutineHandle start(Component& owner, Routine routine) {
    return RoutineHandle(owner.engine().scheduler().start(std::move(routine), &owner));
}

}  // namespace

RoutineHandle tween_alpha(MeshRenderer& renderer, float to, float duration, Ease e, TweenDone done) {
    Engine& engine = renderer.engine();
    // Stopped before the new routine starts, or both would write the alpha.
    engine.scheduler().stop_routines_of(&renderer);
    Ref<MeshRenderer> r(renderer);
    auto apply = [r](float v) {
        if (MeshRenderer* live = r.get()) {
            Material& m = live->material();
            glm::vec4 c = m.color();
            c.w = v;
            m.set_color(c);
        }
    };
    return start(renderer, run(engine, renderer.material().color().w, to, duration, e, std::move(apply), resolve(engine, done)));
}

RoutineHandle tween_value(Component& owner, float from, float to, float duration, std::function<void(float)> apply, Ease e,
                          TweenDone done) {
    Engine& engine = owner.engine();
    return start(owner, run(engine, from, to, duration, e, std::move(apply), resolve(engine, done)));
}

}  // namespace qx
