#pragma once
// Every JSON file the game reads is parsed through here. The parser copes with any depth, but
// what walks a parsed value afterwards (copies, comparisons, dumps) recurses once a level, so
// text nested deeper than JSON_MAX_DEPTH is refused before it is parsed; no file of ours
// comes near it.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr int JSON_MAX_DEPTH = 256;
inline constexpr const char* JSON_TOO_DEEP = "nested deeper than 256 levels";

enum class JsonParse { Ok, NotJson, TooDeep };

// Whether arrays and objects in `text` nest deeper than JSON_MAX_DEPTH (brackets inside
// strings do not count). A quick scan that needs no valid JSON.
bool JsonNestsTooDeep(std::string_view text);

// "<source>: nested deeper than 256 levels".
std::string JsonTooDeepError(std::string_view source);

// Parses `text` into `out` (nlohmann::json or ordered_json). On NotJson `parserMessage`, when
// given, receives the parser's own words; each reader words the error for its own file.
template <class Json>
JsonParse ParseJson(std::string_view text, Json& out, std::string* parserMessage = nullptr) {
    if (JsonNestsTooDeep(text)) return JsonParse::TooDeep;
    try {
        out = Json::parse(text);
        return JsonParse::Ok;
    } catch (const nlohmann::json::exception& e) {
        if (parserMessage) *parserMessage = e.what();
        return JsonParse::NotJson;
    }
}

}  // namespace engine
