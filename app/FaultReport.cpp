/*
 * Prepares a message that names the session's replay and prints it once when the process is about
 * to die. Fatal signals go straight to WriteMessage, while failed assertions and uncaught
 * exceptions go through Report, which logs the cause first and then prints the same message. Both
 * of those end in abort, which raises SIGABRT and enters OnFatalSignal; g_reported keeps that
 * second pass silent.
 */
#include "app/FaultReport.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

namespace snaprope {

namespace {

// Made before any fault, so the signal handler only writes bytes it already has.
std::array<char, 4096> g_message{};
std::size_t g_messageLength = 0;
// This is the type the language lets a signal handler write and other code read.
volatile std::sig_atomic_t g_reported = 0;
constexpr std::array<int, 5> FATAL_SIGNALS = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Uses only write(), which may be called inside a signal handler. The flag is set before writing,
// so a fault during the write does not start the message again.
void WriteMessage() {
    if (g_reported) return;
    g_reported = 1;
    std::size_t done = 0;
    while (done < g_messageLength) {
        const ssize_t n = ::write(STDERR_FILENO, g_message.data() + done, g_messageLength - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

void OnFatalSignal(int signal) {
    WriteMessage();
    // With the default action restored, raising the signal again ends the process with the same
    // signal its parent would have seen without the handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

std::string g_replayPath;

// Builds strings and logs, which a signal handler must not do, so OnFatalSignal does not call it.
void Report(const std::string& what) {
    if (g_reported) return;
    engine::Log::Error("fault", what + "; the session is in " + g_replayPath +
                                    ", played again by " + ReplayCommand(g_replayPath));
    WriteMessage();
}

}  // namespace

std::string ReplayCommand(const std::string& replayPath) {
    return "snaprope sim --replay '" + replayPath + "'";
}

void InstallFaultReport(const std::string& replayPath) {
    g_replayPath = replayPath;
    const std::string message = "snaprope: this session's replay is " + replayPath +
                                "\nsnaprope: play it again with: " + ReplayCommand(replayPath) +
                                " (in a window: snaprope --replay '" + replayPath + "')\n";
    // A message longer than the 4096-byte buffer is cut at its end. The text is in place before
    // the signal handlers below are installed.
    g_messageLength = std::min(message.size(), g_message.size());
    std::memcpy(g_message.data(), message.data(), g_messageLength);
    for (const int s : FATAL_SIGNALS) std::signal(s, &OnFatalSignal);
    // Static, because the handler runs long after this function has returned and captures nothing.
    static engine::AssertHandler previous;
    previous = engine::SetAssertHandler(
        [](const char* expr, const std::string& text, const char* file, int line) {
            Report("assertion failed: " + std::string(expr) + " (" + text + ") at " + file + ":" +
                   std::to_string(line));
            if (previous) previous(expr, text, file, line);
            std::abort();
        });
    std::set_terminate([] {
        std::string what = "an exception nobody caught";
        // terminate can also be called with no exception in flight, and then the general text
        // stands. Rethrowing is the way to reach the message of an exception known only by its
        // pointer.
        if (std::exception_ptr e = std::current_exception()) {
            try {
                std::rethrow_exception(e);
            } catch (const std::exception& ex) {
                what += ": " + std::string(ex.what());
            } catch (...) {
            }
        }
        Report(what);
        std::abort();
    });
}

}  // namespace snaprope
