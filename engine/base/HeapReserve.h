#pragma once
// Keeps a warm heap for the main thread. A scene change builds the new level (thousands of small
// objects) beside the old one, and each page of heap the process has not touched yet costs a
// page fault in that frame (here, ~3 µs each: a large level's first build paid ~0.6 ms of
// them). ReserveHeap touches `bytes` of heap once, at start-up, and tells the allocator to keep
// freed memory instead of handing it back to the system, so later builds reuse pages that are
// already mapped. Call it from the main thread (the heap it warms is that thread's).
//
// Where the C library offers no such control (or a sanitizer owns the allocator), it does
// nothing.
#include <cstddef>

namespace engine {

// Returns false when it could not do anything here.
bool ReserveHeap(std::size_t bytes);

}  // namespace engine
