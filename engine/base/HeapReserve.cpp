#include "engine/base/HeapReserve.h"

#include <cstdlib>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// A sanitizer brings its own allocator, which the C library's settings do not reach.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SNAPROPE_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SNAPROPE_OWN_ALLOCATOR 1
#endif
#endif

namespace engine {

bool ReserveHeap(std::size_t bytes) {
#if defined(__GLIBC__) && !defined(SNAPROPE_OWN_ALLOCATOR)
    // Freed memory stays with the process up to this much; the reserve plus a level's worth.
    constexpr int KEEP = 256 << 20;
    if (mallopt(M_TRIM_THRESHOLD, KEEP) != 1) return false;
    // Blocks small enough to come from the heap itself (a large one would be mapped apart and
    // handed back on free), each written once so that its pages are mapped, then freed together:
    // they merge into free heap that the next allocations are cut from.
    constexpr std::size_t BLOCK = 4096;
    std::vector<void*> blocks;
    blocks.reserve(bytes / BLOCK + 1);
    for (std::size_t made = 0; made < bytes; made += BLOCK) {
        auto* block = static_cast<volatile char*>(std::malloc(BLOCK));
        if (!block) break;
        block[0] = 0;  // a block spans at most two pages: a write at each end maps both
        block[BLOCK - 1] = 0;
        blocks.push_back(const_cast<char*>(block));
    }
    for (void* block : blocks) std::free(block);
    return true;
#else
    (void)bytes;
    return false;
#endif
}

}  // namespace engine
