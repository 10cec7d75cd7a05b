/*
 * Turns item lists into JSON and back by way of a list of plain values, so a read always makes new
 * records and a write copies the ones it is given. The field codecs below go through the same
 * conversions, so component fields and stored lists share one form. Their Read functions return an
 * empty string for success and a message for failure.
 */
#include "game/core/ItemData.h"

namespace game {

namespace {
// The list as plain records: JSON_RECORD needs values, the game shares records by pointer.
struct ListItemRecord {
    std::vector<ItemData> data;
};
JSON_RECORD(ListItemRecord, data)
}  // namespace

std::vector<std::string> CatalogueProblems(const ListItemData& list, std::string_view file) {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < list.data.size(); ++i) {
        const ItemData* item = list.data[i].get();
        // Null entries are skipped but still counted, so the index in a message is the position in
        // the list.
        if (!item) continue;
        const std::string where = std::string(file) + ": data[" + std::to_string(i) + "] (id " +
                                  std::to_string(item->id) + ", '" + item->name + "'): ";
        if (item->price < 0)
            problems.push_back(where + "price " + std::to_string(item->price) + " is negative");
        // Checked apart from the price: a record with price -5 and numAds -1 adds two lines.
        if (item->numAds < 0)
            problems.push_back(where + "numAds " + std::to_string(item->numAds) + " is negative");
    }
    return problems;
}

std::string ToJson(const ListItemData& list) {
    ListItemRecord record;
    record.data.reserve(list.data.size());
    // A null entry is written as a default record (id 0, empty name) to keep later positions; it
    // reads back as a record, not as null.
    for (const auto& item : list.data) record.data.push_back(item ? *item : ItemData{});
    return engine::ToJson(record);
}

std::optional<engine::JsonError> FromJson(std::string_view text, ListItemData& out) {
    ListItemRecord record;
    if (auto error = engine::FromJson(text, record)) return error;
    ListItemData list;
    list.data.reserve(record.data.size());
    for (ItemData& item : record.data)
        list.data.push_back(std::make_shared<ItemData>(std::move(item)));
    // Assigned only once the whole text has parsed, which is what keeps `out` intact on an error.
    out = std::move(list);
    return std::nullopt;
}

}  // namespace game

namespace engine {

std::string FieldCodec<game::ListItemData>::Read(const Json& j, game::ListItemData& out,
                                                 const FieldResolver&) {
    if (!j.is_object()) return field_detail::Expected("{\"data\": [...]}", j);
    if (auto error = game::FromJson(j.dump(), out)) return error->message;
    return {};
}

Json FieldCodec<game::ListItemData>::Write(const game::ListItemData& v) {
    return Json::parse(game::ToJson(v));
}

std::string FieldCodec<std::shared_ptr<game::ItemData>>::Read(const Json& j,
                                                              std::shared_ptr<game::ItemData>& out,
                                                              const FieldResolver&) {
    if (j.is_null()) {
        out.reset();
        return {};
    }
    if (!j.is_object()) return field_detail::Expected("an item record or null", j);
    game::ItemData item;
    if (auto error = engine::FromJson(j.dump(), item)) return error->message;
    // The field gets a record of its own, not a list's entry with the same id, so comparing
    // pointers with list entries fails.
    out = std::make_shared<game::ItemData>(std::move(item));
    return {};
}

Json FieldCodec<std::shared_ptr<game::ItemData>>::Write(const std::shared_ptr<game::ItemData>& v) {
    return v ? Json::parse(engine::ToJson(*v)) : Json(nullptr);
}

}  // namespace engine
