#pragma once
// A batch of changes for the store file: keys set (with the values they had when the batch was
// taken) or deleted, after an optional clearing of every row. The save writes one batch per
// transaction; batches that wait for the writer merge, the newer one's word on a key winning.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>

#include "engine/base/StringHash.h"

namespace engine {

using PrefsValue = std::variant<int, std::string>;

struct PrefsChanges {
    bool cleared = false;  // every row goes before the keys below are written
    // A key's value to write, or nullopt: delete its row.
    std::unordered_map<std::string, std::optional<PrefsValue>, StringHash, std::equal_to<>> keys;

    bool empty() const { return !cleared && keys.empty(); }

    // Folds in a batch made after this one.
    void Absorb(PrefsChanges&& newer) {
        if (newer.cleared || empty()) {  // a clear wipes everything this batch would write
            *this = std::move(newer);
            return;
        }
        while (!newer.keys.empty()) {
            auto node = newer.keys.extract(newer.keys.begin());
            if (auto mine = keys.find(node.key()); mine != keys.end())
                mine->second = std::move(node.mapped());
            else
                keys.insert(std::move(node));
        }
    }
};

}  // namespace engine
