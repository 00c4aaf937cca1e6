// Value tweens: a material alpha over game time, easing, replacement and completion calls.
#include "platform/tween.hpp"

#include "test_world.hpp"

namespace qx {
namespace {

struct Listener : Behaviour {
    std::vector<GameObject*> finished;
    int plain = 0;
    void Finished(GameObject* go) { finished.push_back(go); }
    void Plain() { ++plain; }
    static void describe(Schema<Listener>& s) { s.operation("Finished", &Listener::Finished).operation("Plain", &Listener::Plain); }
};

class Tweens : public testing::TestWorld {
protected:
    Tweens() {
        Registry::global().add<Listener>();
        piece = &object("Hill");
        renderer = piece->add_component<MeshRenderer>();
        listener = object("Camera").add_component<Listener>();
    }
    float alpha() { return renderer->material().color().w; }
    bool running(RoutineHandle h) { return engine.scheduler().running(h.id()); }

    GameObject* piece;
    MeshRenderer* renderer;
    Listener* listener;
};

TEST(Ease, EndsAndMiddles) {
    struct Case {
        Ease e;
        float half;
    };
    for (Case c : {Case{Ease::linear, 0.5f}, {Ease::in_quad, 0.25f}, {Ease::out_quad, 0.75f}, {Ease::in_out_quad, 0.5f}}) {
        EXPECT_FLOAT_EQ(ease(c.e, 0), 0);
        EXPECT_FLOAT_EQ(ease(c.e, 1), 1);
        EXPECT_FLOAT_EQ(ease(c.e, 0.5f), c.half);
        EXPECT_FLOAT_EQ(ease(c.e, -1), 0) << "clamped";
        EXPECT_FLOAT_EQ(ease(c.e, 2), 1);
    }
    // The first half of this curve is 2t², so 2 * 0.0625 = 0.125; the midpoint alone could not
    // tell it from linear.
    EXPECT_FLOAT_EQ(ease(Ease::in_out_quad, 0.25f), 0.125f);
}

TEST_F(Tweens, AlphaMovesOverGameTimeLandsExactlyAndCallsBackWithItsArgument) {
    renderer->material().set_color({0.2f, 0.4f, 0.6f, 0.5f});
    RoutineHandle id = tween_alpha(*renderer, 1, 1, Ease::linear, {listener, "Finished", Ref<GameObject>(piece)});
    EXPECT_FLOAT_EQ(alpha(), 0.5f) << "the first step is the start value";
    frames(25);
    EXPECT_NEAR(alpha(), 0.75f, 1e-5);
    EXPECT_EQ(renderer->material().color().x, 0.2f) << "only alpha moves";
    // 49 frames in, 0.98 s of 1 s: neither the end value nor the callback may come early.
    frames(24);
    EXPECT_LT(alpha(), 1);
    EXPECT_TRUE(listener->finished.empty());
    frames(1);
    EXPECT_EQ(alpha(), 1.0f) << "exactly the end value";
    ASSERT_EQ(listener->finished.size(), 1u);
    EXPECT_EQ(listener->finished[0], piece);
    EXPECT_FALSE(running(id));
    frames(10);
    EXPECT_EQ(listener->finished.size(), 1u) << "once";
}

TEST_F(Tweens, ANewAlphaTweenReplacesTheRunningOneAndItsCompletion) {
    RoutineHandle up = tween_alpha(*renderer, 0.2f, 1, Ease::linear, {listener, "Plain"});
    frames(10);
    const float mid = alpha();
    // No completion is given here, so plain staying 0 shows that the replaced tween's callback
    // went with it.
    RoutineHandle down = tween_alpha(*renderer, 0.6f, 0.5f);
    EXPECT_FALSE(running(up));
    EXPECT_TRUE(running(down));
    // One step of 0.02 s out of 0.5 s is 0.04 of the way.
    EXPECT_NEAR(alpha(), mid + (0.6f - mid) * 0.04f, 1e-5) << "from where the first left it, the frame it starts in counting";
    frames(1);
    EXPECT_NEAR(alpha(), mid + (0.6f - mid) * 0.08f, 1e-5);
    frames(60);
    EXPECT_FLOAT_EQ(alpha(), 0.6f);
    EXPECT_EQ(listener->plain, 0);
    EXPECT_FALSE(running(down));
}

TEST_F(Tweens, TimeScaleZeroHoldsATweenAndAVanishedTargetDropsIt) {
    RoutineHandle id = tween_alpha(*renderer, 0, 1, Ease::linear, {listener, "Plain"});
    frames(10);
    const float held = alpha();
    engine.time().set_scale(0);
    frames(100);
    EXPECT_FLOAT_EQ(alpha(), held);
    engine.time().set_scale(1);
    engine.destroy(*piece);
    frames(100);
    EXPECT_EQ(listener->plain, 0) << "the piece went before the fade ended";
    EXPECT_FALSE(running(id));
}

TEST_F(Tweens, ValueTweensEaseAndEndWithTheirOwner) {
    float seen = -1;
    GameObject& owner = object("Owner");
    Component& c = *owner.add_component<Listener>();
    RoutineHandle a = tween_value(c, 10, 20, 0.4f, [&](float v) { seen = v; }, Ease::in_quad);
    frames(10);
    // 0.2 s of 0.4 s is t = 0.5, which eases to 0.25: 10 + 0.25 * 10 = 12.5.
    EXPECT_NEAR(seen, 12.5f, 1e-4);
    tween_value(c, 0, 1, 1, [&](float v) { seen = v; });
    engine.destroy(owner);
    frames(1);
    // Both tweens write to seen, so either one living on past its owner would change it in the
    // next 50 frames.
    const float last = seen;
    frames(50);
    EXPECT_FLOAT_EQ(seen, last);
    EXPECT_FALSE(running(a));
}

TEST_F(Tweens, ACompletionMayStartTheNextTween) {
    struct Chainer : Behaviour {
        MeshRenderer* r = nullptr;
        int rounds = 0;
        void Again() {
            // Completions count 1, 2, 3: the first starts a tween to 1, the second one to 0, the
            // third starts none. Each leg takes 0.1 s, so 30 frames cover all three.
            if (++rounds < 3) tween_alpha(*r, static_cast<float>(rounds % 2), 0.1f, Ease::linear, {this, "Again"});
        }
        static void describe(Schema<Chainer>& s) { s.operation("Again", &Chainer::Again); }
    };
    Registry::global().add<Chainer>();
    auto* c = object("Chain").add_component<Chainer>();
    c->r = renderer;
    tween_alpha(*renderer, 0, 0.1f, Ease::linear, {c, "Again"});
    frames(30);
    EXPECT_EQ(c->rounds, 3);
    EXPECT_FLOAT_EQ(alpha(), 0) << "the last tween started went to 0";
}

TEST_F(Tweens, AZeroDurationLandsAtOnceAndCallsBack) {
    RoutineHandle id = tween_alpha(*renderer, 0.25f, 0, Ease::linear, {listener, "Plain"});
    // No frame has run yet: the final value, the end of the tween and the callback all come within
    // the call.
    EXPECT_FALSE(running(id));
    EXPECT_FLOAT_EQ(alpha(), 0.25f);
    EXPECT_EQ(listener->plain, 1);
}

TEST_F(Tweens, UnknownCompletionsAreReportedAndTheTweenRunsWithoutThem) {
    tween_alpha(*renderer, 0, 0.1f, Ease::linear, {listener, "Nope"});
    // This operation exists but takes a GameObject, not a number, which is reported as an error of
    // its own.
    tween_alpha(*renderer, 0, 0.1f, Ease::linear, {listener, "Finished", 3});
    EXPECT_EQ(errors(), 2u);
    frames(10);
    EXPECT_FLOAT_EQ(alpha(), 0);
    EXPECT_TRUE(listener->finished.empty());
}

}  // namespace
}  // namespace qx
