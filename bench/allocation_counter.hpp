#pragma once
// Counts heap allocations by replacing the global operator new. Include it in exactly one file
// of a benchmark program.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

namespace qx::bench {
inline std::atomic<long long> allocations{0};
}  // namespace qx::bench

// Out of line, so the compiler does not pair an inlined malloc with a delete elsewhere.
[[gnu::noinline]] void* operator new(std::size_t size) {
    qx::bench::allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace qx::bench {

// Allocations since `before` per iteration, under the counter's name.
inline void report_allocations(benchmark::State& state, long long before, const std::string& name = "allocs_per_op") {
    state.counters[name] = static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

}  // namespace qx::bench
