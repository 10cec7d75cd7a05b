#pragma once
// A hash for string-keyed unordered maps that also looks keys up by string_view, so a lookup
// with a view or a literal makes no temporary string.
//     std::unordered_map<std::string, int, StringHash, std::equal_to<>> byName;
#include <cstddef>
#include <functional>
#include <string_view>

namespace engine {

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept {
        return std::hash<std::string_view>{}(key);
    }
};

}  // namespace engine
