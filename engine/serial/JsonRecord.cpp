#include "engine/serial/JsonRecord.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

namespace engine::json_record_detail {

Json WriteScalar(int value) {
    return Json(value);
}

Json WriteScalar(bool value) {
    return Json(value);
}

Json WriteScalar(float value) {
    if (!std::isfinite(value)) return Json(nullptr);
    // Go through the shortest decimal that reads back as this float, so 0.1f is written as
    // 0.1 and not as the double 0.10000000149011612.
    // (to_chars/from_chars ignore the locale, unlike printf/strtod.)
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = static_cast<double>(value);
    if (written.ec == std::errc()) std::from_chars(buffer, written.ptr, shortest);
    return Json(shortest);
}

Json WriteScalar(const std::string& value) {
    return Json(value);
}

void SetError(const std::string& path, std::string_view what, std::string& error) {
    error = path.empty() ? std::string("top level") : path;
    error.append(": ").append(what);
}

bool ReadScalar(const Json& json, int& out, const std::string& path, std::string& error) {
    constexpr std::int64_t LOWEST = std::numeric_limits<int>::min();
    constexpr std::int64_t HIGHEST = std::numeric_limits<int>::max();
    // By stored kind: get_ptr<number_integer_t*> would also hand out an unsigned value
    // reinterpreted as signed (2^64 - 1 read as -1).
    switch (json.type()) {
        case Json::value_t::number_integer: {
            const auto i = json.get_ref<const Json::number_integer_t&>();
            if (i >= LOWEST && i <= HIGHEST) {
                out = static_cast<int>(i);
                return true;
            }
            break;
        }
        case Json::value_t::number_unsigned: {
            const auto u = json.get_ref<const Json::number_unsigned_t&>();
            if (u <= static_cast<std::uint64_t>(HIGHEST)) {
                out = static_cast<int>(u);
                return true;
            }
            break;
        }
        case Json::value_t::number_float: {
            const auto f = json.get_ref<const Json::number_float_t&>();
            // Some writers put every number as a double; a whole one is still an int.
            if (std::isfinite(f) && std::trunc(f) != f) {
                SetError(path, "expected a whole number, got " + json.dump(), error);
                return false;
            }
            if (f >= static_cast<double>(LOWEST) && f <= static_cast<double>(HIGHEST)) {
                out = static_cast<int>(f);
                return true;
            }
            break;
        }
        default:
            SetError(path, "expected a number", error);
            return false;
    }
    SetError(path, json.dump() + " is out of the 32-bit integer range", error);
    return false;
}

bool ReadScalar(const Json& json, bool& out, const std::string& path, std::string& error) {
    if (const auto* b = json.get_ptr<const Json::boolean_t*>()) {
        out = *b;
        return true;
    }
    SetError(path, "expected true or false", error);
    return false;
}

bool ReadScalar(const Json& json, float& out, const std::string& path, std::string& error) {
    if (!json.is_number()) {
        SetError(path, "expected a number", error);
        return false;
    }
    const double value = json.get<double>();
    // Converting a double beyond the float range is undefined, so refuse it here.
    if (!(std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max()))) {
        SetError(path, json.dump() + " is out of the float range", error);
        return false;
    }
    out = static_cast<float>(value);
    return true;
}

bool ReadScalar(const Json& json, std::string& out, const std::string& path, std::string& error) {
    if (const auto* s = json.get_ptr<const Json::string_t*>()) {
        out = *s;
        return true;
    }
    SetError(path, "expected a string", error);
    return false;
}

bool Parse(std::string_view text, Json& out, std::string& error) {
    try {
        out = Json::parse(text);
        return true;
    } catch (const Json::exception& e) {
        // Not only syntax: a number beyond a double (1e999) is refused as out_of_range.
        error = std::string("not valid JSON: ") + e.what();
        return false;
    }
}

std::string Dump(const Json& json) {
    // Replace rather than throw on bytes that are not UTF-8 (a name typed on an odd keyboard
    // must not take the save down with it).
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace engine::json_record_detail
