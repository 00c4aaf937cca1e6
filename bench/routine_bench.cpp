// Timed sequences at scale.
//   BM_RoutineResume10k: 10,000 routines each waiting a frame, resumed in one engine frame
//   (nothing else in the scene); ns_per_resume. The floor is resuming the same number of bare
//   coroutines from a plain list: x_bare_resume.
//   BM_RoutineTearDown/N: N behaviours, each running one routine, destroyed together (their
//   objects stay); BM_ObjectTearDown/N destroys their objects instead. The fit over N says
//   whether tear-down stays linear.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <vector>

#include "compare.hpp"
#include "platform/engine.hpp"

namespace {

struct Looper : qx::Behaviour {
    int n = 0;
    qx::Routine Loop() {
        for (;;) {
            ++n;
            co_await qx::next_frame();
        }
    }
    void start() override { start_routine(Loop()); }
};

// The least a resume can cost: a coroutine that counts and suspends, resumed from a list.
struct Bare {
    struct promise_type {
        Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() {}
    };
    std::coroutine_handle<promise_type> handle;
};
Bare bare_loop(int& n) {
    for (;;) {
        benchmark::DoNotOptimize(++n);
        co_await std::suspend_always{};
    }
}

constexpr int count = 10000;

void BM_RoutineResume10k(benchmark::State& state) {
    qx::Engine engine;
    for (int i = 0; i < count; ++i) engine.create_object("o").add_component<Looper>();
    engine.tick(0.001f);  // starts them all
    std::vector<int> counts(count);
    std::vector<Bare> bare;
    for (int i = 0; i < count; ++i) bare.push_back(bare_loop(counts[static_cast<std::size_t>(i)]));
    qx::bench::compare(state, "bare_resume", [&] { engine.tick(0.001f); }, [&] {
        for (Bare& b : bare) b.handle.resume();
    });
    for (Bare& b : bare) b.handle.destroy();
    state.counters["ns_per_resume"] = state.counters["us"] * 1000.0 / count;
}
BENCHMARK(BM_RoutineResume10k)->UseManualTime()->Unit(benchmark::kMicrosecond);

void tear_down(benchmark::State& state, bool objects_too) {
    const auto n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        {
            qx::Engine engine;
            std::vector<qx::GameObject*> objects;
            std::vector<Looper*> loopers;
            for (int i = 0; i < n; ++i) objects.push_back(&engine.create_object("o"));
            for (auto* o : objects) loopers.push_back(o->add_component<Looper>());
            engine.tick(0.001f);
            state.ResumeTiming();
            if (objects_too) {
                for (auto* o : objects) engine.destroy(*o);
            } else {
                for (auto* l : loopers) engine.destroy(*l);
            }
            engine.tick(0.001f);
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetComplexityN(n);
}
void BM_RoutineTearDown(benchmark::State& state) { tear_down(state, false); }
void BM_ObjectTearDown(benchmark::State& state) { tear_down(state, true); }
BENCHMARK(BM_RoutineTearDown)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Complexity()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObjectTearDown)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(8000)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace
