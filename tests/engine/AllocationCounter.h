#pragma once
// Counts every heap allocation of the process while armed. Replaces the global operator new,
// so include it in exactly one file of a test binary (one alloc test = one binary here).
//
//     AllocationCounter::Arm();  ... run frames ...  EXPECT_EQ(AllocationCounter::Disarm(), 0);
#include <atomic>
#include <cstdlib>
#include <new>

namespace enginetest {

class AllocationCounter {
public:
    static void Arm() {
        count_ = 0;
        armed_ = true;
    }
    // Stops counting and returns how many allocations were made while armed.
    static long Disarm() {
        armed_ = false;
        return count_.load();
    }
    static void Note() {
        if (armed_.load(std::memory_order_relaxed)) count_.fetch_add(1, std::memory_order_relaxed);
    }

private:
    static inline std::atomic<long> count_{0};
    static inline std::atomic<bool> armed_{false};
};

}  // namespace enginetest

// GCC cannot see that these pair with the operator new below.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every plain form is replaced, so the sanitizer's own versions are never paired with these
// (its nothrow new freed by our delete is a mismatch) and every form is counted.
namespace enginetest::detail {
inline void* CountedAlloc(std::size_t size) noexcept {
    AllocationCounter::Note();
    return std::malloc(size ? size : 1);
}
}  // namespace enginetest::detail

void* operator new(std::size_t size) {
    if (void* p = enginetest::detail::CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    if (void* p = enginetest::detail::CountedAlloc(size)) return p;
    throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return enginetest::detail::CountedAlloc(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return enginetest::detail::CountedAlloc(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
