#pragma once
// Plain records to and from compact JSON (the cosmetic lists, small settings blobs).
//
// A record declares its members once, right after the struct, in the same namespace:
//
//     struct ItemData { int id = 0; std::string name; bool unlocked = false; };
//     JSON_RECORD(ItemData, id, name, unlocked)
//
// The JSON keys are the member names and are written in the order listed. Member types:
// int, bool, float, std::string, other declared records, and std::vector of any of these.
// The same declaration makes the record a component field kind (engine/scene/FieldCodec.h),
// whose members may then be of any field kind; ToJson and FromJson take only the types above.
//
// Writing (ToJson) never fails: no white space, members in the listed order. Bytes that are
// not UTF-8 in a string come out as U+FFFD, and a float that is not finite is written as null
// (JSON has no NaN), which reading back refuses.
//
// Reading (FromJson) never throws. Members missing from the text keep the value the record
// already has; members the record does not know are skipped, so older and newer saves still
// load. A vector is replaced as a whole, and its new elements start from the record's
// defaults. On any error `out` is left exactly as it was and the message names the member,
// e.g. "data[2].price: expected a number". An int takes only whole numbers in 32-bit range
// (3.0 is fine, 3.5 is not); a bool only true or false, never 0 or 1.
#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct JsonError {
    std::string message;
};

namespace json_record_detail {

using Json = nlohmann::ordered_json;

// Lets the concept below ask "is JsonRecordVisit declared for T?" without a real visitor.
struct AnyVisitor {
    template <class Member>
    void operator()(std::string_view, Member&) const {}
};

}  // namespace json_record_detail

// A type declared with JSON_RECORD; found by argument-dependent lookup in the record's
// namespace.
template <class T>
concept JsonRecordType = std::is_class_v<T> && requires(T& record) {
    JsonRecordVisit(record, json_record_detail::AnyVisitor{});
};

namespace json_record_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

// The leaf types: exact types only, so a stray long or double is a compile error here rather
// than a silent narrowing in a save file.
template <class T>
concept Scalar = std::same_as<T, int> || std::same_as<T, bool> || std::same_as<T, float> ||
    std::same_as<T, std::string>;

template <class T>
constexpr bool SUPPORTED = [] {
    if constexpr (Scalar<T> || JsonRecordType<T>) {
        return true;
    } else if constexpr (IsVector<T>::value) {
        return SUPPORTED<typename T::value_type>;
    } else {
        return false;
    }
}();

Json WriteScalar(int value);
Json WriteScalar(bool value);
Json WriteScalar(float value);
Json WriteScalar(const std::string& value);

// Readers return false after filling `error` with "<path>: <what>"; `path` is the member path
// so far ("data[2]"), appended to and restored as the reader walks down.
bool ReadScalar(const Json& json, int& out, const std::string& path, std::string& error);
bool ReadScalar(const Json& json, bool& out, const std::string& path, std::string& error);
bool ReadScalar(const Json& json, float& out, const std::string& path, std::string& error);
bool ReadScalar(const Json& json, std::string& out, const std::string& path, std::string& error);
void SetError(const std::string& path, std::string_view what, std::string& error);

// Parses the whole text; false with a message when it is not JSON.
bool Parse(std::string_view text, Json& out, std::string& error);
std::string Dump(const Json& json);

template <class T>
Json Write(const T& value);

template <class T>
Json WriteRecord(const T& record) {
    Json object = Json::object();
    JsonRecordVisit(record, [&object](std::string_view name, const auto& member) {
        object[std::string(name)] = Write(member);
    });
    return object;
}

template <class T>
Json Write(const T& value) {
    static_assert(SUPPORTED<T>,
                  "JSON records hold int, bool, float, std::string, records "
                  "declared with JSON_RECORD and std::vector of these");
    if constexpr (Scalar<T>) {
        return WriteScalar(value);
    } else if constexpr (IsVector<T>::value) {
        Json array = Json::array();
        // const auto& also binds std::vector<bool>'s by-value elements.
        for (const auto& element : value) array.push_back(Write(element));
        return array;
    } else {
        return WriteRecord(value);
    }
}

template <class T>
bool Read(const Json& json, T& out, std::string& path, std::string& error);

template <class T>
bool ReadRecord(const Json& json, T& out, std::string& path, std::string& error) {
    if (!json.is_object()) {
        SetError(path, "expected an object", error);
        return false;
    }
    bool ok = true;
    JsonRecordVisit(out, [&](std::string_view name, auto& member) {
        if (!ok) return;
        const auto found = json.find(name);
        if (found == json.end()) return;  // missing: keep what the record has
        const std::size_t mark = path.size();
        if (!path.empty()) path.push_back('.');
        path.append(name);
        ok = Read(*found, member, path, error);
        path.resize(mark);
    });
    return ok;
}

template <class T>
bool Read(const Json& json, T& out, std::string& path, std::string& error) {
    static_assert(SUPPORTED<T>,
                  "JSON records hold int, bool, float, std::string, records "
                  "declared with JSON_RECORD and std::vector of these");
    if constexpr (Scalar<T>) {
        return ReadScalar(json, out, path, error);
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) {
            SetError(path, "expected an array", error);
            return false;
        }
        T items;
        items.reserve(json.size());
        const std::size_t mark = path.size();
        for (std::size_t i = 0; i < json.size(); ++i) {
            // Read into a fresh element (not items[i]): std::vector<bool> has no bool&.
            typename T::value_type element{};
            path.append("[").append(std::to_string(i)).append("]");
            const bool ok = Read(json[i], element, path, error);
            path.resize(mark);
            if (!ok) return false;
            items.push_back(std::move(element));
        }
        out = std::move(items);
        return true;
    } else {
        return ReadRecord(json, out, path, error);
    }
}

}  // namespace json_record_detail

template <JsonRecordType T>
std::string ToJson(const T& record) {
    return json_record_detail::Dump(json_record_detail::WriteRecord(record));
}

// Returns the error, or nothing when `out` now holds what the text says.
template <JsonRecordType T>
std::optional<JsonError> FromJson(std::string_view text, T& out) {
    std::string error;
    json_record_detail::Json json;
    if (!json_record_detail::Parse(text, json, error)) return JsonError{std::move(error)};
    T copy = out;  // read into a copy so a failure half way leaves `out` untouched
    std::string path;
    if (!json_record_detail::ReadRecord(json, copy, path, error))
        return JsonError{std::move(error)};
    out = std::move(copy);
    return std::nullopt;
}

}  // namespace engine

// JSON_RECORD(Type, member...) expands to one JsonRecordVisit(record, visit) overload that
// calls visit("member", record.member) for each member in order (for reading and writing).
#define JSON_RECORD(Type, ...)                                         \
    template <class JsonRecordSelf, class JsonRecordVisitor>           \
    requires std::same_as<std::remove_const_t<JsonRecordSelf>, Type>   \
    void JsonRecordVisit([[maybe_unused]] JsonRecordSelf& record,      \
                         [[maybe_unused]] JsonRecordVisitor&& visit) { \
        ENGINE_JSON_FOR_EACH(ENGINE_JSON_VISIT_MEMBER, __VA_ARGS__)    \
    }

#define ENGINE_JSON_VISIT_MEMBER(member) visit(#member, record.member);

// A preprocessor loop: each ENGINE_JSON_EXPAND level rescans 4x, 4 levels give up to 256
// members, far more than any record needs.
#define ENGINE_JSON_PARENS ()
#define ENGINE_JSON_EXPAND(...) \
    ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(ENGINE_JSON_EXPAND3(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND3(...) \
    ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(ENGINE_JSON_EXPAND2(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND2(...) \
    ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(ENGINE_JSON_EXPAND1(__VA_ARGS__))))
#define ENGINE_JSON_EXPAND1(...) __VA_ARGS__
#define ENGINE_JSON_FOR_EACH(macro, ...) \
    __VA_OPT__(ENGINE_JSON_EXPAND(ENGINE_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ENGINE_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(ENGINE_JSON_FOR_EACH_AGAIN ENGINE_JSON_PARENS(macro, __VA_ARGS__))
#define ENGINE_JSON_FOR_EACH_AGAIN() ENGINE_JSON_FOR_EACH_STEP
