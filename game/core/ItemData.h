#pragma once
// Cosmetic records: the catalogue files and the saved ownership lists share this JSON form:
// {"data":[{"id":0,"name":"Hero","unlocked":true,"price":0,"numAds":0,"numAdsWatched":0,"typeItem":1}]}
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/FieldCodec.h"
#include "engine/serial/JsonRecord.h"

namespace game {

// The kind of a cosmetic.
enum class TypeItemShop : int { Wet = 0, Skin = 1, Pet = 2 };

struct ItemData {
    int id = 0;  // identity within its kind; also names its icon, hat and texture slot
    std::string name;
    bool unlocked = false;
    int price = 0;
    int numAds = 0;  // catalogue: ads to unlock; saved list after the merge: ads still needed
    int numAdsWatched = 0;
    int typeItem = 0;  // a TypeItemShop value
};
JSON_RECORD(ItemData, id, name, unlocked, price, numAds, numAdsWatched, typeItem)

// Records are shared: after the merge a saved list may hold the very record of the catalogue,
// and the equipped fields point at entries of the saved lists. Identity matters (GetSprite).
struct ListItemData {
    std::vector<std::shared_ptr<ItemData>> data;
};

// The JSON form of a list, and back. A failed read leaves `out` as it was and says why.
std::string ToJson(const ListItemData& list);
std::optional<engine::JsonError> FromJson(std::string_view text, ListItemData& out);

// What a catalogue file must not hold, one line a record at fault naming the file and the
// record: a negative price or a negative count of ads. Empty when the list is sound.
std::vector<std::string> CatalogueProblems(const ListItemData& list, std::string_view file);

}  // namespace game

namespace engine {

// Lists and records as component fields, in the same JSON form (so the inspector shows the
// player's ownership as it is saved, and a scene or script may set it).
template <>
struct FieldCodec<game::ListItemData> {
    static constexpr const char* KIND = "item list";
    static std::string Read(const Json& j, game::ListItemData& out, const FieldResolver&);
    static Json Write(const game::ListItemData& v);
};

// An equipped record: the record's JSON object, or null for none.
template <>
struct FieldCodec<std::shared_ptr<game::ItemData>> {
    static constexpr const char* KIND = "item";
    static std::string Read(const Json& j, std::shared_ptr<game::ItemData>& out,
                            const FieldResolver&);
    static Json Write(const std::shared_ptr<game::ItemData>& v);
};

}  // namespace engine
