// The program's operator new and delete: malloc and free, counted for AllocationCounter. Only
// the calling thread counts, so the sound device's or a test runner's threads do not.
// QX_TRAP_ALLOCATIONS=1 stops the program at the first counted allocation, for a debugger to
// show where it came from.
#include "allocation_counter.hpp"

#include <cstdlib>
#include <new>

namespace qx::testing {

namespace {
thread_local AllocationCounter* counting = nullptr;
const bool trap = std::getenv("QX_TRAP_ALLOCATIONS") != nullptr;
}  // namespace

void note_allocation(std::uint64_t size) noexcept {
    if (trap && counting) __builtin_trap();
    for (AllocationCounter* c = counting; c; c = c->outer_) {
        ++c->count_;
        c->bytes_ += size;
    }
}

AllocationCounter::AllocationCounter() : outer_(counting) { counting = this; }
AllocationCounter::~AllocationCounter() { counting = outer_; }

}  // namespace qx::testing

namespace {

void* allocate(std::size_t size) noexcept {
    qx::testing::note_allocation(size);
    return std::malloc(size ? size : 1);
}

void* allocate(std::size_t size, std::align_val_t align) noexcept {
    qx::testing::note_allocation(size);
    std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment
    return std::aligned_alloc(a, (size + a - 1) / a * a);
}

void* or_throw(void* p) {
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t size) { return or_throw(allocate(size)); }
void* operator new[](std::size_t size) { return or_throw(allocate(size)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) { return or_throw(allocate(size, a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return or_throw(allocate(size, a)); }
void* operator new(std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate(size, a); }
void* operator new[](std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept { return allocate(size, a); }

void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
