/*
 * Sends each log line to up to three places: stderr, an open file and a sink. Error and Warning
 * only add a prefix and call Write, which applies the settings held in one shared state. The quiet
 * and warnings-only switches affect stderr alone. LogCapture borrows the sink and the quiet switch
 * for its lifetime.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <string>

namespace engine {
namespace {
struct LogState {
    std::FILE* file = nullptr;
    Log::Sink sink;
    bool quiet = false;
    bool warningsOnly = false;
    ~LogState() {
        if (file) std::fclose(file);
    }
};
LogState& State() {
    static LogState state;
    return state;
}
}  // namespace

void Log::Write(std::string_view line) {
    LogState& s = State();
    // A string_view need not end in a null, so the length is passed to the print explicitly.
    if (!s.quiet && (!s.warningsOnly || Log::IsWarning(line)))
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    if (s.file) {
        std::fprintf(s.file, "%.*s\n", static_cast<int>(line.size()), line.data());
        // Flushed after each line, so what was logged is not lost in the buffer if the program
        // aborts.
        std::fflush(s.file);
    }
    if (s.sink) s.sink(line);
}

void Log::Error(std::string_view where, std::string_view what) {
    std::string line;
    // 9 is the length of "error: " plus ": "; the warning below needs 11.
    line.reserve(where.size() + what.size() + 9);
    line.append("error: ").append(where).append(": ").append(what);
    Write(line);
}

void Log::Warning(std::string_view where, std::string_view what) {
    std::string line;
    line.reserve(where.size() + what.size() + 11);
    line.append("warning: ").append(where).append(": ").append(what);
    Write(line);
}

bool Log::IsWarning(std::string_view line) {
    return line.starts_with("error:") || line.starts_with("warning:");
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    if (s.file) {
        std::fclose(s.file);
        // Cleared at once, so Write never sees a closed file if the path is empty or the open
        // fails.
        s.file = nullptr;
    }
    if (path.empty()) return true;
    s.file = std::fopen(path.c_str(), "a");
    return s.file != nullptr;
}

void Log::SetSink(Sink sink) {
    State().sink = std::move(sink);
}

void Log::SetQuiet(bool quiet) {
    State().quiet = quiet;
}

void Log::SetTerminalWarningsOnly(bool warningsOnly) {
    State().warningsOnly = warningsOnly;
}

LogCapture::LogCapture() {
    Log::SetQuiet(true);
    Log::SetSink([this](std::string_view line) {
        text_.append(line);
        text_.push_back('\n');
    });
}

LogCapture::~LogCapture() {
    // The sink holds `this`, so it has to go before the text it appends to is destroyed.
    Log::SetSink(nullptr);
    Log::SetQuiet(false);
}

}  // namespace engine
