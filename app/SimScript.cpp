/*
 * Reads the harness's JSON inputs: whole files through ReadJsonFile, and scripts through
 * ReadScript, which holds one JSON object per line. Each script row is parsed and checked by
 * itself, its action name through CheckActionName, and the first bad row ends the read with a
 * message giving path and line. The accepted actions come out ordered by time.
 */
#include "app/SimScript.h"

#include <algorithm>

#include "engine/assets/Assets.h"
#include "engine/serial/JsonRead.h"

namespace snaprope {

// The label in what starts the message, so "prefs" and a.json give "prefs 'a.json' is not valid
// JSON". When the file cannot be read, the error is the one ReadFile set.
bool ReadJsonFile(const std::string& path, const char* what, Json& out, std::string& error) {
    std::string text;
    if (!engine::AssetStore::ReadFile(path, text, error)) return false;
    switch (engine::ParseJson(text, out)) {
        case engine::JsonParse::Ok:
            return true;
        case engine::JsonParse::TooDeep:
            error = engine::JsonTooDeepError(std::string(what) + " '" + path + "'");
            return false;
        case engine::JsonParse::NotJson:
            break;
    }
    error = std::string(what) + " '" + path + "' is not valid JSON";
    return false;
}

namespace {

// The order here is also the order in which the error message lists the names.
const std::vector<std::string>& KnownActions() {
    static const std::vector<std::string> KNOWN = {
        "pointer_down", "pointer_move", "pointer_up", "click",      "call",   "set",
        "inspect",      "object",       "ad",         "time_scale", "screen", "focus",
        "reset_save",   "background",   "foreground", "safe_area",  "layout"};
    return KNOWN;
}

}  // namespace

// Returns an empty string for a known name. A missing "do", one that is not a string and an
// unknown name all get the same message; the other fields an action carries are not checked here.
std::string CheckActionName(const Json& j) {
    const auto& known = KnownActions();
    if (j.contains("do") && j["do"].is_string() &&
        std::find(known.begin(), known.end(), j["do"].get<std::string>()) != known.end())
        return "";
    std::string list;
    for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
    return "\"do\" must be one of " + list;
}

// Appends to out, and rows accepted before a bad one stay there when it returns false.
bool ReadScript(const std::string& path, std::vector<ScriptAction>& out, std::string& error) {
    std::string text;
    if (!engine::AssetStore::ReadFile(path, text, error)) return false;
    std::size_t start = 0;
    int line = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string row = text.substr(start, end - start);
        // Steps past the newline. For the last row this reaches or passes the end of the text, so
        // the loop ends with or without a final newline and no empty extra row appears.
        start = end + 1;
        // Counted before blank rows are skipped, so the numbers match what an editor shows.
        ++line;
        if (row.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string at = path + ":" + std::to_string(line) + ": ";
        Json j;
        const engine::JsonParse parsed = engine::ParseJson(row, j);
        if (parsed == engine::JsonParse::TooDeep) {
            error = at + engine::JSON_TOO_DEEP;
            return false;
        }
        if (parsed != engine::JsonParse::Ok || !j.is_object()) {
            error = at + "not a JSON object";
            return false;
        }
        // The type is tested before get<double>, so "t": "1" is reported instead of being
        // converted. Zero is allowed.
        if (!j.contains("t") || !j["t"].is_number() || j["t"].get<double>() < 0) {
            error = at + "needs \"t\", a time in seconds >= 0";
            return false;
        }
        if (std::string bad = CheckActionName(j); !bad.empty()) {
            error = at + bad;
            return false;
        }
        // The whole object is kept beside the time and name, so the action's other fields travel
        // with it.
        out.push_back({j["t"].get<double>(), j["do"].get<std::string>(), j, line});
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.t < b.t; });
    return true;
}

}  // namespace snaprope
