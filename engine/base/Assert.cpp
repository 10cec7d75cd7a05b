/*
 * Routes failed assertions to the installed handler, or prints them to stderr and aborts when
 * there is none.
 */
#include "engine/base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
AssertHandler& Handler() {
    // Built on first use, so assertions work during static initialisation too.
    static AssertHandler handler;
    return handler;
}
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void AssertFailed(const char* expr, const std::string& message, const char* file, int line) {
    if (Handler()) {
        Handler()(expr, message, file, line);
        // If the handler returns, execution continues past the failed assertion.
        return;
    }
    std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", file, line, expr, message.c_str());
    std::abort();
}

}  // namespace engine
