#pragma once
// The device's local date and time. It starts at a set moment (the harness's --date and
// --clock, or the machine's local time) and then advances with unscaled game time, so a
// stepped run sees the same dates every time.
#include <cstdint>
#include <string>

namespace engine {

struct LocalDateTime {
    int year = 2000, month = 1, day = 1;  // month 1..12, day 1..31
    int hour = 0, minute = 0, second = 0;
};

class DeviceClock {
public:
    // Starts at the machine's local time now.
    static void StartAtSystemTime();
    // Starts at a given local date and time; false when the values do not name a real moment.
    static bool StartAt(const LocalDateTime& start);
    // Local date and time now: the start plus the unscaled seconds passed since.
    static LocalDateTime Now(double unscaledSecondsSinceStart);
    // "YYYY-MM-DD".
    static std::string FormatDate(const LocalDateTime& t);
    // Parses "YYYY-MM-DD" and "HH:MM"; false when malformed or out of range.
    static bool ParseDate(const std::string& text, LocalDateTime& out);
    static bool ParseClock(const std::string& text, LocalDateTime& out);
    // Whole days from the first date to the second (negative when it is earlier).
    static std::int64_t DaysBetween(const LocalDateTime& from, const LocalDateTime& to);
};

}  // namespace engine
