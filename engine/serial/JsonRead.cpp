/*
 * Measures bracket depth on the raw text, before any parsing, and words the error for text that
 * nests too deep.
 */
#include "engine/serial/JsonRead.h"

namespace engine {

bool JsonNestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character, a quote included
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth 256 still passes; the 257th bracket open at once ends the scan without looking
            // at the rest.
            if (++depth > JSON_MAX_DEPTH) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

std::string JsonTooDeepError(std::string_view source) {
    return std::string(source) + ": " + JSON_TOO_DEEP;
}

}  // namespace engine
