// Timed sequences and named delayed calls.
#include <string>
#include <vector>

#include "test_world.hpp"

namespace qx {
namespace {

struct Sequencer : Behaviour {
    std::vector<std::string> log;
    RoutineHandle handle;

    Routine GameWait(float s) {
        log.push_back("begin");
        co_await seconds(s);
        log.push_back("game");
    }
    Routine RealWait(float s) {
        co_await real_seconds(s);
        log.push_back("real");
    }
    Routine Frames(int n) {
        co_await frames(n);
        log.push_back("frames");
    }
    Routine Child() {
        log.push_back("child begin");
        co_await next_frame();
        log.push_back("child end");
    }
    Routine Parent() {
        co_await Child();
        log.push_back("parent after child");
    }
    Routine Forever() {
        for (;;) {
            co_await next_frame();
            log.push_back("tick");
        }
    }
    Routine WaitFor() {
        co_await handle;
        log.push_back("waited");
    }

    int shots = 0;
    int done = 0;
    void Shoot() { ++shots; }
    void Done() { ++done; }
    static void describe(Schema<Sequencer>& s) { s.operation("Shoot", &Sequencer::Shoot).operation("Done", &Sequencer::Done); }
};

class Routines : public testing::TestWorld {
protected:
    Routines() {
        Registry::global().add<Sequencer>();
        seq = object("Seq").add_component<Sequencer>();
    }
    Sequencer* seq;
};

TEST_F(Routines, GameTimeWaitCountsScaledTime) {
    seq->start_routine(seq->GameWait(1.0f));
    EXPECT_EQ(seq->log, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
    frames(49);
    EXPECT_EQ(seq->log.size(), 1u);
    frames(1);
    EXPECT_EQ(seq->log.back(), "game") << "1 s at 50 frames per second is 50 frames";
}

TEST_F(Routines, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
    seq->start_routine(seq->GameWait(0.5f));
    seq->start_routine(seq->RealWait(0.5f));
    engine.time().set_scale(0);
    seconds(2);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"begin", "real"}));
    engine.time().set_scale(1);
    seconds(0.5f);
    EXPECT_EQ(seq->log.back(), "game");
}

TEST_F(Routines, FrameWaitsAndNestedRoutines) {
    seq->start_routine(seq->Frames(3));
    frames(2);
    EXPECT_TRUE(seq->log.empty());
    frames(1);
    EXPECT_EQ(seq->log, std::vector<std::string>{"frames"});
    seq->log.clear();
    seq->start_routine(seq->Parent());
    EXPECT_EQ(seq->log, std::vector<std::string>{"child begin"});
    frames(1);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"child begin", "child end", "parent after child"}))
        << "the parent goes on as soon as its child ends";
}

TEST_F(Routines, WaitingOnAnotherRoutine) {
    seq->handle = seq->start_routine(seq->GameWait(0.1f));
    seq->start_routine(seq->WaitFor());
    frames(4);
    EXPECT_EQ(seq->log.size(), 1u);
    frames(1);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"begin", "game", "waited"}));
}

TEST_F(Routines, RunsOnWhileDisabledAndEndsOnDeactivation) {
    seq->start_routine(seq->Forever());
    seq->set_enabled(false);
    frames(2);
    EXPECT_EQ(seq->log.size(), 2u) << "disabling the behaviour does not stop its routines";
    seq->game_object().set_active(false);
    EXPECT_EQ(engine.routines().count(), 0u);
    seq->game_object().set_active(true);
    frames(2);
    EXPECT_EQ(seq->log.size(), 2u) << "a deactivated object's routines are gone for good";
}

TEST_F(Routines, StopByHandleAndOnDestruction) {
    RoutineHandle h = seq->start_routine(seq->Forever());
    frames(1);
    seq->stop_routine(h);
    EXPECT_FALSE(seq->routine_running(h));
    frames(1);
    EXPECT_EQ(seq->log.size(), 1u);
    seq->start_routine(seq->Forever());
    engine.destroy(seq->game_object());
    frames(1);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, RoutineThatDeactivatesItsOwnObjectIsDroppedSafely) {
    struct SelfStopper : Behaviour {
        int after = 0;
        Routine Go() {
            co_await next_frame();
            game_object().set_active(false);
            ++after;  // still runs: the routine ends at its next wait
            co_await next_frame();
            ++after;
        }
    };
    auto* s = object("S").add_component<SelfStopper>();
    s->start_routine(s->Go());
    frames(3);
    EXPECT_EQ(s->after, 1);
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Routines, DelayedCallsFireWhileInactiveRepeatAndCancelByName) {
    seq->invoke("Done", 0.1f);
    seq->invoke_repeating("Shoot", 0.1f, 0.2f);
    seq->game_object().set_active(false);
    frames(5);
    EXPECT_EQ(seq->done, 1) << "a named delayed call fires on an inactive object";
    EXPECT_EQ(seq->shots, 1);
    frames(10);
    EXPECT_EQ(seq->shots, 2);
    EXPECT_TRUE(seq->is_invoking("Shoot"));
    seq->cancel_invoke("Shoot");
    EXPECT_FALSE(seq->is_invoking("Shoot"));
    frames(20);
    EXPECT_EQ(seq->shots, 2);
    EXPECT_EQ(seq->done, 1);
}

TEST_F(Routines, DelayedCallsAreDroppedWithTheirBehaviour) {
    seq->invoke("Done", 0.1f);
    engine.destroy(seq->game_object());
    frames(10);
    EXPECT_EQ(engine.log().count(LogLevel::error), 0u);
    Sequencer* other = object("Other").add_component<Sequencer>();
    other->invoke("NoSuchOperation", 0.1f);
    EXPECT_EQ(engine.log().count(LogLevel::error), 1u) << "an unknown operation name is reported when scheduled";
}

TEST_F(Routines, DelayedCallsStopWithTimeScaleZero) {
    seq->invoke("Done", 0.1f);
    engine.time().set_scale(0);
    frames(20);
    EXPECT_EQ(seq->done, 0);
}

}  // namespace
}  // namespace qx
