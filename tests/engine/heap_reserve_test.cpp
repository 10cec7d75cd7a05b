// A warm heap: after ReserveHeap, a scene's worth of small allocations on this thread finds its
// pages mapped already (no page faults), and keeps finding them after everything was freed.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdlib>
#include <vector>

#include "engine/base/HeapReserve.h"

namespace {

long PageFaults() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

// Makes and writes `bytes` of 200-byte objects, as a level build does, then frees them all;
// returns the page faults it took.
long BuildAndTearDown(std::size_t bytes, std::vector<void*>& blocks) {
    constexpr std::size_t OBJECT = 200;
    blocks.clear();
    const long before = PageFaults();
    for (std::size_t made = 0; made < bytes; made += OBJECT) {
        auto* block = static_cast<volatile char*>(std::malloc(OBJECT));
        for (std::size_t i = 0; i < OBJECT; i += 64) block[i] = 1;
        blocks.push_back(const_cast<char*>(block));
    }
    const long faults = PageFaults() - before;
    for (void* block : blocks) std::free(block);
    return faults;
}

TEST(HeapReserve, ScenesBuiltAfterItFindTheirPagesMapped) {
    if (!engine::ReserveHeap(8u << 20)) GTEST_SKIP() << "no heap control here (sanitizer build)";
    std::vector<void*> blocks;
    blocks.reserve((4u << 20) / 200 + 1);
    // 4 MB without a reserve would take about a thousand faults of 4 KB.
    EXPECT_LT(BuildAndTearDown(4u << 20, blocks), 40);
    // Freed, the memory stays with the process: a second scene is as warm as the first.
    EXPECT_LT(BuildAndTearDown(4u << 20, blocks), 40);
}

}  // namespace
