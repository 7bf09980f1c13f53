/*
 * Checks how FMDateTime turns calendar fields into seconds counted from 2000-01-01 00:00:00 and
 * back, and how PreviousMonth derives a month's bounds from such a value. Months are zero-based in
 * arguments and fields, while the texts show month + 1. Expected results come from hand-worked
 * counts and from wxDateTime as an independent calendar. Values outside the span must end at its
 * nearest limit, with fields and count still agreeing.
 */
#include "core/fm_datetime.h"
#include "core/month_range.h"

#include <gtest/gtest.h>
#include <wx/datetime.h>

namespace {

// Joining both texts lets one comparison cover all six parts, and a std::string prints legibly
// when a check fails.
std::string Full(const FMDateTime& d) {
    return (d.FormatDate() + wxString(L" ") + d.FormatTime()).utf8_string();
}

TEST(FMDateTime, ClearedAndZero) {
    FMDateTime cleared;
    EXPECT_FALSE(cleared.IsSet());
    EXPECT_EQ(0, cleared.year);
    EXPECT_EQ(0, cleared.day);

    // A count of zero is unset as well, yet it formats as the first moment of the span, unlike the
    // cleared object, whose fields are 0.
    FMDateTime zero(int64_t{0});
    EXPECT_FALSE(zero.IsSet());
    EXPECT_EQ("2000-01-01 00:00:00", Full(zero));
}

TEST(FMDateTime, CalendarToSecondsAndBack) {
    // The 2024 row worked out: 24 years hold 8766 days, January and 28 days of February add 59, so
    // 8825 x 86400 + 45015 (12:30:15) = 762525015.
    const struct {
        int y, m, d, hh, mm, ss;
        int64_t seconds;
    } cases[] = {
        {2000, 0, 1, 0, 0, 1, 1},
        {2000, 2, 1, 0, 0, 0, 60LL * 86400},  // 2000 is a leap year
        {2001, 0, 1, 0, 0, 0, 366LL * 86400},
        {2024, 1, 29, 12, 30, 15, 762525015},
        {2068, 0, 19, 3, 14, 7, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        FMDateTime d(c.y, c.m, c.d, c.hh, c.mm, c.ss);
        EXPECT_EQ(c.seconds, d.seconds) << c.y << "-" << c.m + 1 << "-" << c.d;
        FMDateTime back(c.seconds);
        EXPECT_EQ(Full(d), Full(back));
        EXPECT_EQ(c.d, back.day);
        EXPECT_EQ(c.m, back.month);
        // The field counts from 1900, so 2024 comes back as 124.
        EXPECT_EQ(c.y - 1900, back.year);
    }
}

TEST(FMDateTime, DayBoundaries) {
    FMDateTime end(2024, 11, 31, 10, 0, 0);
    end.EndOfDay();
    FMDateTime start(2025, 0, 1, 10, 0, 0);
    start.StartOfDay();
    // The two moments are neighbours across the year's end: no second lies between one day's end
    // and the next day's start.
    EXPECT_EQ(start.seconds - 1, end.seconds);
    EXPECT_EQ("2024-12-31 23:59:59", Full(end));
    EXPECT_EQ("23:59", end.FormatHourMinute().utf8_string());
    EXPECT_LT(end, start);
}

TEST(FMDateTime, RecordSecondsBeyondSignedSpan) {
    // A record's unsigned 32-bit field is taken as a non-negative count.
    FMDateTime d(uint32_t{0xFFFFFFFFu});
    EXPECT_EQ(int64_t{0xFFFFFFFF}, d.seconds);
    // 4294967295 is 49710 whole days and 23295 seconds, and 23295 s is 06:28:15.
    EXPECT_EQ("2136-02-07 06:28:15", Full(d));
}

// Counts become dates four years at a time up to 2100 (not a leap year) and
// year by year after: every day's date, 2000 to 2136, is the one wxDateTime
// gives, its texts are printf's, and the short date-and-time text is the two
// texts joined.
TEST(FMDateTime, EveryDayMatchesTheCalendar) {
    const double noonOfFirstDay = 2451545.0;  // Julian day of 2000-01-01 12:00 UTC
    for (int64_t day = 0; day * 86400 <= FMDateTime::kMaxFromSeconds; ++day) {
        // 7919 shares no factor with 86400, so no time of day repeats within the loop; day 1 gets
        // 02:11:59.
        const int64_t timeOfDay = (day * 7919) % 86400;  // every hour and minute in turn
        const FMDateTime d(day * 86400 + timeOfDay);
        // Noon UTC is a whole Julian day number, so adding whole days stays exact and far from
        // midnight; the fields must then be read in UTC too.
        const wxDateTime expected(noonOfFirstDay + static_cast<double>(day));
        const int year = expected.GetYear(wxDateTime::UTC);
        const int month0 = static_cast<int>(expected.GetMonth(wxDateTime::UTC));
        const int mday = expected.GetDay(wxDateTime::UTC);
        ASSERT_EQ(d.year + 1900, year) << day;
        ASSERT_EQ(d.month, month0) << day;
        ASSERT_EQ(d.day, mday) << day;
        const int h = static_cast<int>(timeOfDay / 3600), m = static_cast<int>(timeOfDay % 3600 / 60),
                  s = static_cast<int>(timeOfDay % 60);
        ASSERT_EQ(d.FormatDate(), wxString::Format(L"%04d-%02d-%02d", year, month0 + 1, mday)) << day;
        ASSERT_EQ(d.FormatTime(), wxString::Format(L"%02d:%02d:%02d", h, m, s)) << day;
        ASSERT_EQ(wxString(d.FormatDateHourMinute()), d.FormatDate() + L" " + d.FormatHourMinute())
            << day;
    }
}

TEST(FMDateTime, OutOfSpanDatesClampInsteadOfWrapping) {
    FMDateTime early(1999, 11, 31, 23, 0, 0);
    EXPECT_EQ(0, early.seconds);
    // The fields follow the clamped count, not the arguments, so the 1999 date is gone from the
    // text as well.
    EXPECT_EQ("2000-01-01 00:00:00", Full(early));

    FMDateTime late(2100, 0, 1, 0, 0, 0);
    // Calendar input stops at a lower limit than a raw count does: this one is 0x7FFFFFFF, while
    // the count constructor goes on to kMaxFromSeconds.
    EXPECT_EQ(FMDateTime::kMaxToSeconds, late.seconds);
    EXPECT_EQ("2068-01-19 03:14:07", Full(late));

    FMDateTime negative(int64_t{-5});
    EXPECT_EQ(0, negative.seconds);
    FMDateTime huge(int64_t{1} << 40);
    EXPECT_EQ(FMDateTime::kMaxFromSeconds, huge.seconds);
}

TEST(FMDateTime, FromWxDateTimeAndNow) {
    FMDateTime d(wxDateTime(5, wxDateTime::Mar, 2024, 7, 8, 9));
    EXPECT_EQ("2024-03-05 07:08:09", Full(d));
    FMDateTime now = FMDateTime::Now();
    EXPECT_TRUE(now.IsSet());
    EXPECT_EQ(now.seconds, FMDateTime(now.seconds).seconds);
}

}  // namespace

// "Poprzedni miesiąc": the month before today's, across a year and a leap February.
TEST(PreviousMonth, FirstAndLastDay) {
    // Days 1 and 31 matter: 31 December must give November, though November has no day 31 to step
    // back to.
    const struct {
        int year, month0, day;
        const char* first;
        const char* last;
    } cases[] = {
        {2024, 2, 15, "2024-02-01", "2024-02-29"}, {2023, 2, 1, "2023-02-01", "2023-02-28"},
        {2025, 0, 31, "2024-12-01", "2024-12-31"}, {2024, 11, 31, "2024-11-01", "2024-11-30"},
        {2024, 7, 1, "2024-07-01", "2024-07-31"},
    };
    for (const auto& c : cases) {
        FMDateTime first, last;
        PreviousMonth(FMDateTime(c.year, c.month0, c.day, 13, 45, 0), first, last);
        EXPECT_EQ(wxString::FromUTF8(c.first), first.FormatDate()) << c.year << "-" << c.month0 + 1;
        EXPECT_EQ(wxString::FromUTF8(c.last), last.FormatDate()) << c.year << "-" << c.month0 + 1;
        // The input is at 13:45, so a zero hour shows that the time of day is not carried over.
        EXPECT_EQ(0, first.hour);
    }
}
