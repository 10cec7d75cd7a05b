#pragma once
// The harness's input files: JSON settings and the script of actions.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace snaprope {

using Json = nlohmann::ordered_json;

// Reads a whole JSON file; false with `error` naming the file when it is unreadable or not JSON.
bool ReadJsonFile(const std::string& path, const char* what, Json& out, std::string& error);

// One script line: {"t": T, "do": A, ...}.
struct ScriptAction {
    double t = 0;
    std::string action;
    Json data;
    int line = 0;
};

// Empty when `j` names a known action in "do", else the message saying which there are.
std::string CheckActionName(const Json& j);

// Reads a script of JSON lines {"t": T, "do": A, ...}, sorted by time (file order for ties).
bool ReadScript(const std::string& path, std::vector<ScriptAction>& out, std::string& error);

}  // namespace snaprope
