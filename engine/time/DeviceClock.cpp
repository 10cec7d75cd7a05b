/*
 * Keeps the device's calendar as one process-wide count of local seconds since 1970 and turns it
 * into dates on request. A start call checks its date and stores the count; Now adds the elapsed
 * seconds and splits the sum back into a day and a time of day. Until a start succeeds the count
 * is 0, so Now runs from 1970-01-01 00:00:00.
 */
#include "engine/time/DeviceClock.h"

#include <cstdio>
#include <ctime>

namespace engine {

namespace {
// Days since 1970-01-01 of a civil date (proleptic Gregorian), after H. Hinnant's algorithm;
// the clock counts in plain seconds so no time zone or daylight rule shifts a stepped run.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years run from March here, so January and February belong to the year before and the leap
    // day comes last.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    // Day within the March-based year: 1 March gives 0, and 1 January gives (153 * 10 + 2) / 5 =
    // 306.
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    // Leap days come out before the division. Day 1460 gives 1459 / 365 = 3, so 29 February stays
    // in its own year instead of opening year 4.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp + (mp < 10 ? 3 : -9);
    y = static_cast<int>(yoe + era * 400) + (m <= 2 ? 1 : 0);
}

bool ValidDate(int y, int m, int d) {
    if (y < 1 || m < 1 || m > 12 || d < 1) return false;
    int ny, nm, nd;
    // The round trip catches days the month lacks: 30 February 2023 comes back as 2 March and no
    // longer matches.
    CivilFromDays(DaysFromCivil(y, m, d), ny, nm, nd);
    return ny == y && nm == m && nd == d;
}

std::int64_t startSeconds = 0;  // local seconds since 1970 at the start
}  // namespace

void DeviceClock::StartAtSystemTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    StartAt({local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
             local.tm_sec});
}

bool DeviceClock::StartAt(const LocalDateTime& t) {
    if (!ValidDate(t.year, t.month, t.day) || t.hour < 0 || t.hour > 23 || t.minute < 0 ||
        t.minute > 59 || t.second < 0 || t.second > 59)
        return false;
    startSeconds =
        DaysFromCivil(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    return true;
}

LocalDateTime DeviceClock::Now(double unscaledSecondsSinceStart) {
    const std::int64_t s = startSeconds + static_cast<std::int64_t>(unscaledSecondsSinceStart);
    std::int64_t days = s / 86400;
    std::int64_t rest = s % 86400;
    // Division truncates toward zero, so moments before 1970 need a borrow: s = -1 becomes day -1
    // with 86399 seconds, 23:59:59.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    LocalDateTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600);
    t.minute = static_cast<int>(rest % 3600 / 60);
    t.second = static_cast<int>(rest % 60);
    return t;
}

std::string DeviceClock::FormatDate(const LocalDateTime& t) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", t.year, t.month, t.day);
    return buffer;
}

bool DeviceClock::ParseDate(const std::string& text, LocalDateTime& out) {
    int y, m, d;
    char tail;
    // The %c converts only if something follows the day, so exactly 3 means the text ended there.
    // The size test rejects unpadded forms such as 2024-1-5.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &tail) != 3)
        return false;
    if (!ValidDate(y, m, d)) return false;
    // Only the date fields are written, and only on success, so ParseClock can fill the time of
    // the same value.
    out.year = y;
    out.month = m;
    out.day = d;
    return true;
}

bool DeviceClock::ParseClock(const std::string& text, LocalDateTime& out) {
    int h, m;
    char tail;
    if (text.size() != 5 || std::sscanf(text.c_str(), "%2d:%2d%c", &h, &m, &tail) != 2)
        return false;
    if (h < 0 || h > 23 || m < 0 || m > 59) return false;
    out.hour = h;
    out.minute = m;
    out.second = 0;
    return true;
}

std::int64_t DeviceClock::DaysBetween(const LocalDateTime& from, const LocalDateTime& to) {
    return DaysFromCivil(to.year, to.month, to.day) -
           DaysFromCivil(from.year, from.month, from.day);
}

}  // namespace engine
