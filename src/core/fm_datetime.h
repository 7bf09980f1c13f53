#pragma once
// Calendar date and time that also carries seconds since 2000-01-01 00:00:00.
#include "short_text.h"

#include <cstdint>

class wxDateTime;
class wxString;

class FMDateTime {
public:
    // Span of a seconds count built from calendar fields: 2000-01-01 00:00:00
    // up to 2^31-1 seconds later (2068-01-19 03:14:07).
    static constexpr int64_t kMaxToSeconds = 0x7FFFFFFF;
    // Span that FromSeconds accepts: what a record's unsigned 32-bit field holds.
    static constexpr int64_t kMaxFromSeconds = 0xFFFFFFFFLL;

    int32_t second = 0;
    int32_t minute = 0;
    int32_t hour = 0;
    int32_t day = 0;
    int32_t month = 0;  // 0 = January
    int32_t year = 0;   // years since 1900
    int32_t weekday = 0;
    int32_t dayOfYear = 0;
    int32_t isDst = 0;
    int64_t seconds = 0;  // 0 = not set

    FMDateTime() = default;
    // Out-of-span counts are clamped: below 0 to 0, above kMaxFromSeconds to it.
    explicit FMDateTime(int64_t secs);
    explicit FMDateTime(uint32_t secs);
    FMDateTime(int yearFull, int month0, int day, int hour, int minute, int second);
    explicit FMDateTime(const wxDateTime& dt);

    static FMDateTime Now();

    void FromSeconds();
    // Dates outside the representable span never wrap: a date before 2000 becomes
    // 2000-01-01 00:00:00 (seconds 0, i.e. not set) and one past 2^31-1 seconds
    // becomes 2068-01-19 03:14:07; the calendar fields are reset to match, so
    // fields and seconds always agree.
    int64_t ToSeconds();
    void StartOfDay();
    void EndOfDay();
    bool IsSet() const { return seconds != 0; }

    wxString FormatDate() const;
    wxString FormatTime() const;
    wxString FormatHourMinute() const;
    // FormatDate, a space and FormatHourMinute, on the stack.
    ShortText FormatDateHourMinute() const;

    bool operator<(const FMDateTime& o) const { return seconds < o.seconds; }
    bool operator>(const FMDateTime& o) const { return seconds > o.seconds; }
    bool operator<=(const FMDateTime& o) const { return seconds <= o.seconds; }
    bool operator>=(const FMDateTime& o) const { return seconds >= o.seconds; }
    bool operator==(const FMDateTime& o) const { return seconds == o.seconds; }
    bool operator!=(const FMDateTime& o) const { return seconds != o.seconds; }
};

bool IsLeapYear(int yearFull);
int DaysInMonth(int yearFull, int month0);
