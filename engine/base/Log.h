#pragma once
// The engine's log: plain text lines, to stderr and (once a data folder is known) to a file
// there. Tests and the harness can capture the lines instead. Lines that start "error:" or
// "warning:" are warnings; the window keeps the terminal to those (SetTerminalWarningsOnly),
// while the file and the sink still get every line.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Log {
public:
    // Writes one line. Never throws; a line containing newlines stays one entry.
    static void Write(std::string_view line);
    // Convenience for composed messages: Log::Error("scene", "'Level9' is not in the list").
    static void Error(std::string_view where, std::string_view what);
    // "warning: <where>: <what>": something the player may want to know, the game runs on.
    static void Warning(std::string_view where, std::string_view what);
    static bool IsWarning(std::string_view line);

    // Also append every line to this file (made if missing). Empty path: stop writing a file.
    // Returns false when the file cannot be opened (the log goes on without it).
    static bool SetFile(const std::string& path);

    // Every line also goes to the sink (the harness's event stream, a test's capture).
    using Sink = std::function<void(std::string_view)>;
    static void SetSink(Sink sink);
    // Keeps stderr quiet (tests that provoke errors on purpose).
    static void SetQuiet(bool quiet);
    // Only warnings on stderr; the file and the sink get every line.
    static void SetTerminalWarningsOnly(bool warningsOnly);
};

// Captures log lines for the lifetime of the object (tests).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::string& text() const { return text_; }
    bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }

private:
    std::string text_;
};

}  // namespace engine
