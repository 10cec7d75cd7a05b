// Bullet's heap traffic goes through a counter (process-wide, as Bullet's allocator is), so
// tests and benchmarks can tell whether a step allocates.
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <mutex>

#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> bulletAllocations{0};

void* CountedAlloc(size_t size) {
    bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void CountedFree(void* p) {
    std::free(p);
}

}  // namespace

void InstallBulletAllocationCounter() {
    // Blocks made before this (by the default allocator, also malloc) free the same way.
    static std::once_flag once;
    std::call_once(once, [] { btAlignedAllocSetCustom(CountedAlloc, CountedFree); });
}

std::uint64_t PhysicsWorld::bulletAllocationCount() {
    return bulletAllocations.load(std::memory_order_relaxed);
}

}  // namespace engine
