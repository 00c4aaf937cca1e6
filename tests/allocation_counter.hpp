#pragma once
// Counts the heap allocations of the calling thread while a counter is alive, through the
// program's own operator new (tests/allocation_counter.cpp).
#include <cstdint>

namespace qx::testing {

class AllocationCounter {
public:
    AllocationCounter();
    ~AllocationCounter();
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;

    std::uint64_t count() const { return count_; }
    std::uint64_t bytes() const { return bytes_; }

private:
    friend void note_allocation(std::uint64_t size) noexcept;
    AllocationCounter* outer_;
    std::uint64_t count_ = 0;
    std::uint64_t bytes_ = 0;
};

}  // namespace qx::testing
