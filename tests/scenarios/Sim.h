#pragma once
// Runs the real snaprope binary for scenario tests and hands back what it wrote.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace scenario {

struct SimRun {
    int exitCode = -1;
    std::string out;  // stdout: the event lines
    std::string err;  // stderr
    std::vector<nlohmann::json> Events() const;
    // Events of one type, in order.
    std::vector<nlohmann::json> OfType(const std::string& type) const;
};

// Runs `snaprope <args...>` with no shell; a fresh data folder is made when none is given.
SimRun RunSnaprope(const std::vector<std::string>& args);

// A new empty folder under the test temp folder.
std::string TempFolder(const std::string& name);
// Writes a file and returns its path.
std::string WriteFile(const std::string& folder, const std::string& name, const std::string& text);

}  // namespace scenario
