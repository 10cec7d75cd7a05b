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

void* operator new(std::size_t size) {
    enginetest::AllocationCounter::Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
