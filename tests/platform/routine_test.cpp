// Timed sequences and named delayed calls.
#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "test_world.hpp"

namespace qx {
namespace {

// Steps a test engine frame by frame and reads what two helper behaviours, Sequencer and Waiter,
// recorded. They wrap each kind of wait in a small routine that logs a word once the wait is over,
// so order and timing show up as log contents. The fixtures register the behaviour type and put it
// on one object; the tests then start routines or schedule calls by name, advance time and
// compare. Frame counts follow from 50 frames per game second, so 0.1 s is 5 frames.
struct Sequencer : Behaviour {
    std::vector<std::string> log;
    RoutineHandle handle;

    // Logs before its first wait as well, so a test can tell the part that runs inside
    // start_routine from the part that resumes later.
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
    // Awaits the child routine itself, so the child runs as part of this one; WaitFor instead
    // waits on a routine that was started separately.
    Routine Parent() {
        co_await Child();
        log.push_back("parent after child");
    }
    // Never ends by itself: it goes only when it is stopped or its object is deactivated or
    // destroyed. Each frame it lives through adds one tick.
    Routine Forever() {
        for (;;) {
            co_await next_frame();
            log.push_back("tick");
        }
    }
    // Reads handle as soon as it starts, so handle must be set before this routine is started.
    Routine WaitFor() {
        co_await handle;
        log.push_back("waited");
    }

    int shots = 0;
    int done = 0;
    float hits = 0;
    std::vector<GameObject*> marked;
    void Shoot() { ++shots; }
    void Done() { ++done; }
    void Hit(float amount) { hits += amount; }
    void Mark(GameObject* go) { marked.push_back(go); }
    // invoke() finds operations by the names given here. Shoot and Done take nothing, Hit a float
    // and Mark an object, which gives the argument checks one target of each kind.
    static void describe(Schema<Sequencer>& s) {
        s.operation("Shoot", &Sequencer::Shoot)
            .operation("Done", &Sequencer::Done)
            .operation("Hit", &Sequencer::Hit)
            .operation("Mark", &Sequencer::Mark);
    }
};

class Routines : public testing::TestWorld {
protected:
    Routines() {
        Registry::global().add<Sequencer>();
        seq = object("Seq").add_component<Sequencer>();
    }
    // Not owned: the component goes with its object, so tests that destroy the object leave this
    // pointer alone afterwards.
    Sequencer* seq;
};

TEST_F(Routines, GameTimeWaitCountsScaledTime) {
    seq->start_routine(seq->GameWait(1.0f));
    EXPECT_EQ(seq->log, std::vector<std::string>{"begin"}) << "runs at once up to its first wait";
    // 49 frames make 0.98 s, just short of the wait; one more reaches 1 s. Checking both sides
    // pins the exact frame.
    frames(49);
    EXPECT_EQ(seq->log.size(), 1u);
    frames(1);
    EXPECT_EQ(seq->log.back(), "game") << "1 s at 50 frames per second is 50 frames";
}

TEST_F(Routines, TimeScaleZeroHoldsGameWaitsButNotRealWaits) {
    seq->start_routine(seq->GameWait(0.5f));
    seq->start_routine(seq->RealWait(0.5f));
    engine.time().set_scale(0);
    // Inside a test body, seconds() and frames() advance the engine; inside a behaviour's routine
    // the same names are things to await.
    seconds(2);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"begin", "real"}));
    engine.time().set_scale(1);
    // The held wait still needs its full 0.5 s of game time, because nothing was counted while the
    // scale was 0.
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
    // The parent runs straight into the child and on to the child's first wait, so "child begin"
    // is there before any frame has passed.
    seq->start_routine(seq->Parent());
    EXPECT_EQ(seq->log, std::vector<std::string>{"child begin"});
    frames(1);
    EXPECT_EQ(seq->log, (std::vector<std::string>{"child begin", "child end", "parent after child"}))
        << "the parent goes on as soon as its child ends";
}

TEST_F(Routines, WaitingOnAnotherRoutine) {
    seq->handle = seq->start_routine(seq->GameWait(0.1f));
    seq->start_routine(seq->WaitFor());
    // The wait of 0.1 s ends on frame 5. After 4 frames only "begin" is logged; on the fifth the
    // awaited routine ends and the waiting one resumes in that same frame.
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
    // Checked without a frame in between: deactivation drops the routines at once, while
    // set_enabled(false) above left them ticking.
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
    // Destruction is followed by a frame before the count is read, unlike deactivation, which is
    // checked at once.
    engine.destroy(seq->game_object());
    frames(1);
    EXPECT_EQ(engine.routines().count(), 0u);
}

// A coroutine that is executing may not be destroyed, so dropping it has to wait until it suspends
// again. Of the two increments, the one right after set_active(false) runs and the one past the
// next wait does not, which leaves after at 1.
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

// Done is due once, on frame 5. Shoot is due on frame 5 and then every 10 frames: 15, 25, 35. The
// object is inactive throughout, which would have ended a routine.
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
    // Without the cancel, Shoot would fire twice more in these 20 frames, on frames 25 and 35.
    frames(20);
    EXPECT_EQ(seq->shots, 2);
    EXPECT_EQ(seq->done, 1);
}

TEST_F(Routines, DelayedCallsAreDroppedWithTheirBehaviour) {
    seq->invoke("Done", 0.1f);
    engine.destroy(seq->game_object());
    // Runs past the due frame 5, so a call left behind by the destroyed behaviour would have had
    // its chance to fail and log an error.
    frames(10);
    EXPECT_EQ(engine.log().count(LogLevel::error), 0u);
    Sequencer* other = object("Other").add_component<Sequencer>();
    other->invoke("NoSuchOperation", 0.1f);
    EXPECT_EQ(engine.log().count(LogLevel::error), 1u) << "an unknown operation name is reported when scheduled";
}

TEST_F(Routines, DelayedCallsCarryOneArgumentConvertedWhenScheduled) {
    GameObject& hill = object("Hill");
    GameObject& gone = object("Gone");
    seq->invoke("Hit", 0.1f, 2);  // a whole number for a float parameter
    seq->invoke("Mark", 0.1f, Ref<GameObject>(hill));
    seq->invoke("Mark", 0.2f, Ref<GameObject>(gone));
    // Destroyed after scheduling but before the call is due, so the stored reference has to notice
    // that its object went.
    engine.destroy(gone);
    frames(4);
    EXPECT_FLOAT_EQ(seq->hits, 0) << "not due yet";
    // Frame 6 in all: the two calls due at 0.1 s have run, the one due at 0.2 s (frame 10) has
    // not.
    frames(2);
    EXPECT_FLOAT_EQ(seq->hits, 2);
    ASSERT_EQ(seq->marked.size(), 1u);
    EXPECT_EQ(seq->marked[0], &hill);
    frames(5);
    ASSERT_EQ(seq->marked.size(), 2u);
    EXPECT_EQ(seq->marked[1], nullptr) << "an object destroyed meanwhile arrives absent";
    seq->invoke("Mark", 0.1f);
    seq->invoke("Hit", 0.1f, std::string("lots"));
    seq->invoke("Shoot", 0.1f, 1);
    // Counted before any frame, so the three errors come from invoke() itself. The total also
    // shows that the earlier call with a destroyed object logged none.
    EXPECT_EQ(engine.log().count(LogLevel::error), 3u) << "a missing argument, a wrong kind and a surplus one are reported";
    // The rejected calls were never scheduled: long after frame 5, hits and shots have not
    // changed.
    frames(10);
    EXPECT_FLOAT_EQ(seq->hits, 2);
    EXPECT_EQ(seq->shots, 0);
}

TEST_F(Routines, DelayedCallsStopWithTimeScaleZero) {
    seq->invoke("Done", 0.1f);
    engine.time().set_scale(0);
    // At scale 1 the call would be due on frame 5; delayed calls count game time, as seconds()
    // does.
    frames(20);
    EXPECT_EQ(seq->done, 0);
}


// ---- richer waits ----

struct Waiter : Behaviour {
    std::vector<std::string> log;
    std::vector<float> steps;
    bool door = false;
    // 99 is no index a race of three parts can give, so a 0, 1 or 2 here shows that the race has
    // ended.
    std::size_t first = 99;

    Routine Door() {
        co_await until([this] { return door; });
        log.push_back("door");
    }
    // The step callback records every value it is handed, so a test sees both how many steps there
    // were and how they ran.
    Routine Slide(float duration, bool real) {
        auto step = [this](float t) { steps.push_back(t); };
        if (real) co_await real_tween(duration, step);
        else co_await tween(duration, step);
        log.push_back("slid");
    }
    // Takes name by value so that the coroutine keeps its own copy; a reference to the caller's
    // temporary would dangle after the first wait.
    Routine Blink(std::string name, int n) {
        for (int i = 0; i < n; ++i) co_await next_frame();
        log.push_back(name);
    }
    // any() gives the index of the part that ended first, in argument order: 0 is the slow blink,
    // 1 the door, 2 the fast blink.
    Routine Race() {
        first = co_await any(Blink("slow", 10), until([this] { return door; }), Blink("fast", 3));
        log.push_back("race over");
    }
    // The parts take 2, 5 and 4 frames, so the routine goes on in frame 5, when the longest one
    // ends.
    Routine Both() {
        co_await all(Blink("a", 2), seconds(0.1f), Blink("b", 4));
        log.push_back("both");
    }
    Routine Broken() {
        co_await until([]() -> bool { throw MissingReference("missing Door: Gate.door"); });
        log.push_back("never");
    }
};

class Waits : public testing::TestWorld {
protected:
    Waits() {
        Registry::global().add<Waiter>();
        w = object("W").add_component<Waiter>();
    }
    Waiter* w;
};

TEST_F(Waits, UntilGoesOnInTheFrameItsConditionHolds) {
    w->door = true;
    w->start_routine(w->Door());
    EXPECT_EQ(w->log, std::vector<std::string>{"door"}) << "a condition that holds already does not wait";
    w->door = false;
    w->log.clear();
    w->start_routine(w->Door());
    frames(3);
    EXPECT_TRUE(w->log.empty());
    w->door = true;
    frames(1);
    EXPECT_EQ(w->log, std::vector<std::string>{"door"});
}

TEST_F(Waits, TweenStepsFromZeroToExactlyOneOverItsClock) {
    struct Case {
        bool real;
        float scale;
        std::size_t steps;  // after 0.1 s at 50 frames per second
    };
    // Game time at normal speed, game time standing still, and real time while game time stands
    // still. A full run makes 6 steps: the 0 at the start and one for each of 5 frames.
    for (Case c : {Case{false, 1, 6}, Case{false, 0, 6}, Case{true, 0, 6}}) {
        w->steps.clear();
        w->log.clear();
        engine.time().set_scale(c.scale);
        w->start_routine(w->Slide(0.1f, c.real));
        frames(5);
        if (c.scale == 0 && !c.real) {
            EXPECT_TRUE(w->log.empty()) << "game time stands still";
            EXPECT_EQ(w->steps.back(), 0.0f);
            // A held tween would otherwise live on into the next case and could add its steps to
            // the same list.
            w->stop_all_routines();
            continue;
        }
        ASSERT_EQ(w->steps.size(), c.steps) << "0, then one step a frame";
        EXPECT_EQ(w->steps.front(), 0.0f);
        EXPECT_EQ(w->steps.back(), 1.0f);
        EXPECT_TRUE(std::is_sorted(w->steps.begin(), w->steps.end()));
        EXPECT_EQ(w->log, std::vector<std::string>{"slid"});
        frames(2);
        EXPECT_EQ(w->steps.size(), c.steps) << "nothing after the last step";
    }
}

TEST_F(Waits, AnyGivesTheFirstPartAndStopsTheOthers) {
    w->start_routine(w->Race());
    frames(3);
    EXPECT_EQ(w->first, 2u);
    EXPECT_EQ(w->log, (std::vector<std::string>{"fast", "race over"}));
    // Long enough for the slow blink to reach its tenth frame and log, had it still been running.
    frames(10);
    EXPECT_EQ(w->log.size(), 2u) << "the slow blink was stopped";
    EXPECT_EQ(engine.routines().count(), 0u);

    w->log.clear();
    w->start_routine(w->Race());
    // Opened after the race has started, so the condition fails at the start and wins in the first
    // frame, before either blink has ended.
    w->door = true;
    frames(1);
    EXPECT_EQ(w->first, 1u);
    EXPECT_EQ(w->log, std::vector<std::string>{"race over"});
    EXPECT_EQ(engine.routines().count(), 0u);
}

TEST_F(Waits, AllWaitsForEveryPartAndEndsWithItsObject) {
    w->start_routine(w->Both());
    frames(4);
    EXPECT_EQ(w->log, (std::vector<std::string>{"a", "b"})) << "0.1 s is 5 frames";
    frames(1);
    EXPECT_EQ(w->log.back(), "both");

    w->log.clear();
    w->start_routine(w->Both());
    frames(1);
    w->game_object().set_active(false);
    EXPECT_EQ(engine.routines().count(), 0u) << "the parts it started end with it";
}

TEST_F(Waits, AConditionThatFailsIsReportedAndEndsItsRoutine) {
    w->start_routine(w->Broken());
    // Two frames but one error: the routine ends at the first failure instead of testing its
    // condition again.
    frames(2);
    EXPECT_TRUE(w->log.empty());
    EXPECT_EQ(errors(), 1u);
    EXPECT_TRUE(logged("W: Waiter.routine: missing Door: Gate.door"));
    EXPECT_EQ(engine.routines().count(), 0u);
}

// Deactivation looks only at the object's own entries, however many others are waiting.
TEST_F(Waits, DeactivatingOneObjectCostsWhatItsOwnSequencesCost) {
    struct Sleeper : Behaviour {
        // The qualifier picks the awaitable; unqualified, the name would find the fixture's own
        // seconds(). The wait is far longer than the test, so no routine ends by itself.
        Routine Sleep() { co_await qx::seconds(1000); }
    };
    // Builds an engine with a crowd of sleepers and 1,000 objects of its own, then times only the
    // deactivation of those 1,000. The count afterwards must equal the crowd: all of its own
    // routines ended and none of the others.
    auto deactivate_each = [&](int crowd) {
        Engine e;
        for (int i = 0; i < crowd; ++i) {
            auto* s = e.create_object("Crowd").add_component<Sleeper>();
            s->start_routine(s->Sleep());
        }
        std::vector<GameObject*> mine;
        for (int i = 0; i < 1000; ++i) {
            GameObject& go = e.create_object("Mine");
            auto* s = go.add_component<Sleeper>();
            s->start_routine(s->Sleep());
            mine.push_back(&go);
        }
        auto t0 = std::chrono::steady_clock::now();
        for (GameObject* go : mine) go->set_active(false);
        auto spent = std::chrono::steady_clock::now() - t0;
        EXPECT_EQ(e.routines().count(), static_cast<std::size_t>(crowd));
        return std::chrono::duration<double>(spent).count();
    };
    // Start values above any real measurement, so the first round replaces them.
    double alone = 1e9, crowded = 1e9;
    for (int round = 0; round < 3; ++round) {  // the best of three, against a busy machine
        alone = std::min(alone, deactivate_each(0));
        crowded = std::min(crowded, deactivate_each(10000));
    }
    RecordProperty("crowded_over_alone", std::to_string(crowded / alone));
    // If every deactivation scanned all entries, it would begin with 11,000 of them instead of
    // 1,000. A factor of 4 lies well below that difference and still leaves room for noise.
    EXPECT_LT(crowded, alone * 4) << "1,000 deactivations among 10,000 sleeping routines: " << crowded * 1e3
                                  << " ms, alone: " << alone * 1e3 << " ms";
}

}  // namespace
}  // namespace qx
