#pragma once
// Times a piece of work against its floor, one after the other in each iteration, so that a
// busy machine slows both alike. Reports the work's time (the benchmark's own, manual time),
// the floor's, and their ratio:  us, <floor>_us, x_<floor>.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace qx::bench {

template <class Work, class Floor>
void compare(benchmark::State& state, const std::string& floor_name, Work&& work, Floor&& floor) {
    using clock = std::chrono::steady_clock;
    double work_total = 0, floor_total = 0;
    for (auto _ : state) {
        auto start = clock::now();
        work();
        auto middle = clock::now();
        floor();
        auto end = clock::now();
        double seconds = std::chrono::duration<double>(middle - start).count();
        state.SetIterationTime(seconds);
        work_total += seconds;
        floor_total += std::chrono::duration<double>(end - middle).count();
    }
    double n = double(state.iterations());
    state.counters["us"] = work_total / n * 1e6;
    state.counters[floor_name + "_us"] = floor_total / n * 1e6;
    state.counters["x_" + floor_name] = work_total / floor_total;
}

}  // namespace qx::bench
