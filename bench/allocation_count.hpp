#pragma once
// Heap allocations counted by replacing the global operator new. Include from exactly one file
// of a benchmark program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace bench {
inline std::atomic<long long> allocations{0};

// Allocations since before, per iteration, as the counter name.
inline void report_allocations(benchmark::State& state, long long before, const std::string& name) {
    state.counters[name] = static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
}  // namespace bench

// Out of line, so the compiler does not pair an inlined malloc with a delete elsewhere.
[[gnu::noinline]] void* operator new(std::size_t size) {
    bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
