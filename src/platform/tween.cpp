#include "platform/tween.hpp"

#include <algorithm>

#include "platform/math.hpp"

namespace qx {

float ease(Ease e, float t) {
    t = clamp01(t);
    switch (e) {
        case Ease::linear: return t;
        case Ease::in_quad: return t * t;
        case Ease::out_quad: return t * (2 - t);
        case Ease::in_out_quad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

TweenId TweenSystem::alpha(MeshRenderer& renderer, float to, float duration, Ease e) {
    for (Tween& t : tweens_) {
        if (t.renderer.get() == &renderer) t.dead = true;
    }
    const TweenId id = next_id_++;
    tweens_.push_back({id, Ref<MeshRenderer>(renderer), {}, {}, renderer.material().color().w, to, duration, 0, e, {}, nullptr, {}, false});
    return id;
}

TweenId TweenSystem::value(const Object& owner, float from, float to, float duration, std::function<void(float)> apply,
                           Ease e) {
    const TweenId id = next_id_++;
    tweens_.push_back({id, {}, std::move(apply), Ref<Object>(const_cast<Object*>(&owner)), from, to, duration, 0, e, {}, nullptr, {}, false});
    return id;
}

bool TweenSystem::on_complete(TweenId id, Behaviour& b, std::string_view operation, Value arg) {
    Tween* t = find(id);
    if (!t) return false;
    Value converted;
    std::string error;
    const OperationInfo* op = operation_for_call(b.type_info(), operation, arg, converted, error);
    if (!op) {
        engine_.report_error(&b, "tween", error);
        return false;
    }
    t->done_target = Ref<Behaviour>(b);
    t->done_op = op;
    t->done_arg = std::move(converted);
    return true;
}

void TweenSystem::cancel(TweenId id) {
    if (Tween* t = find(id)) t->dead = true;
}

bool TweenSystem::running(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return t.id == id && alive(t); });
}

std::size_t TweenSystem::count() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [&](const Tween& t) { return alive(t); }));
}

TweenSystem::Tween* TweenSystem::find(TweenId id) {
    for (Tween& t : tweens_) {
        if (t.id == id && alive(t)) return &t;
    }
    return nullptr;
}

bool TweenSystem::alive(const Tween& t) const { return !t.dead && (t.apply ? bool(t.owner) : bool(t.renderer)); }

void TweenSystem::after_update() {
    const float dt = engine_.time().delta();
    // A completion may start, replace or cancel tweens: those made now wait for the next frame,
    // the others are only marked, and nothing holds a reference into the list across a call.
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Tween& t = tweens_[i];
        if (!alive(t)) continue;
        t.elapsed += dt;
        const bool done = !(t.elapsed + 1e-6 < t.duration);  // the engine's clock slack: 50 frames of 0.02 s are 1 s
        const float v = done ? t.to : lerp_unclamped(t.from, t.to, ease(t.ease, static_cast<float>(t.elapsed / t.duration)));
        if (t.renderer) {
            Material& m = t.renderer->material();
            glm::vec4 c = m.color();
            c.w = v;
            m.set_color(c);
        } else {
            t.apply(v);
        }
        if (!done) continue;
        t.dead = true;
        Behaviour* target = t.done_target.get();
        if (!target || !t.done_op) continue;
        const OperationInfo* op = t.done_op;
        const Value arg = std::move(t.done_arg);
        engine_.guarded(*target, op->name, [&] { call_operation(*op, *target, arg); });
    }
    std::erase_if(tweens_, [&](const Tween& t) { return !alive(t); });
}

}  // namespace qx
