#pragma once
// What is left of a torn-down scene's physics once nothing in a world points at it: its
// collision objects, their shapes, and the heap blocks of its pairs and proxies (made with
// btAlignedAlloc, their destructors already run). Freeing it is thousands of scattered frees
// that the frame of a scene change need not wait for, so one thread of the process's own frees
// it, in the order given. Private to the PhysicsWorld sources.
#include <vector>

class btCollisionObject;
class btCollisionShape;

namespace engine {

struct BulletLeftovers {
    std::vector<btCollisionObject*> objects;  // deleted first,
    std::vector<btCollisionShape*> shapes;    // then these,
    std::vector<void*> blocks;                // then these, with btAlignedFree
    bool empty() const { return objects.empty() && shapes.empty() && blocks.empty(); }
};

// Hands the leftovers to the freeing thread (started on first use).
void FreeInBackground(BulletLeftovers&& leftovers);

// Returns once everything handed over so far has been freed.
void WaitForBackgroundFrees();

}  // namespace engine
