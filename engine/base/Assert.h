#pragma once
// Programming errors (not bad data) go through one replaceable handler, so tests can turn a
// broken invariant into a failure they can see instead of an abort.
#include <functional>
#include <string>

namespace engine {

using AssertHandler =
    std::function<void(const char* expr, const std::string& message, const char* file, int line)>;

// Replaces the handler; returns the previous one. The default prints and aborts.
AssertHandler SetAssertHandler(AssertHandler handler);
void AssertFailed(const char* expr, const std::string& message, const char* file, int line);

}  // namespace engine

#define ENGINE_ASSERT(cond, message)                                               \
    do {                                                                           \
        if (!(cond)) ::engine::AssertFailed(#cond, (message), __FILE__, __LINE__); \
    } while (false)
