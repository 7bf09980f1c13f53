#include "fm_datetime.h"

#include <wx/datetime.h>
#include <wx/string.h>

#include <ctime>

namespace {
constexpr int64_t kSecondsPerDay = 86400;
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

int DaysInYear(int yearFull) { return IsLeapYear(yearFull) ? 366 : 365; }
}  // namespace

bool IsLeapYear(int yearFull) {
    return yearFull % 4 == 0 && (yearFull % 100 != 0 || yearFull % 400 == 0);
}

int DaysInMonth(int yearFull, int month0) {
    if (month0 < 0 || month0 > 11) return 0;
    return month0 == 1 && IsLeapYear(yearFull) ? 29 : kMonthDays[month0];
}

FMDateTime::FMDateTime(int64_t secs) {
    if (secs < 0) secs = 0;
    if (secs > kMaxFromSeconds) secs = kMaxFromSeconds;
    seconds = secs;
    FromSeconds();
}

FMDateTime::FMDateTime(uint32_t secs) : seconds(secs) { FromSeconds(); }

FMDateTime::FMDateTime(int yearFull, int month0, int d, int h, int mi, int s)
    : second(s), minute(mi), hour(h), day(d), month(month0), year(yearFull - 1900) {
    ToSeconds();
}

FMDateTime::FMDateTime(const wxDateTime& dt) {
    const wxDateTime::Tm tm = dt.GetTm(wxDateTime::Local);
    year = tm.year - 1900;
    month = static_cast<int>(tm.mon);
    day = tm.mday;
    hour = tm.hour;
    minute = tm.min;
    second = tm.sec;
    ToSeconds();
}

FMDateTime FMDateTime::Now() {
    FMDateTime r;
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    r.second = tm.tm_sec;
    r.minute = tm.tm_min;
    r.hour = tm.tm_hour;
    r.day = tm.tm_mday;
    r.month = tm.tm_mon;
    r.year = tm.tm_year;
    r.weekday = tm.tm_wday;
    r.dayOfYear = tm.tm_yday;
    r.isDst = tm.tm_isdst;
    r.ToSeconds();
    return r;
}

void FMDateTime::FromSeconds() {
    // The constructors keep seconds within 0..kMaxFromSeconds; a caller that set
    // the field directly gets the same clamp so the loops below stay short.
    uint64_t s = seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
    if (s > static_cast<uint64_t>(kMaxFromSeconds)) s = kMaxFromSeconds;
    uint64_t days = s / kSecondsPerDay;
    const uint64_t r = s % kSecondsPerDay;
    second = static_cast<int32_t>(r % 60);
    minute = static_cast<int32_t>((r % 3600) / 60);
    hour = static_cast<int32_t>(r / 3600);
    // The civil date of a day count in closed form (years of 400, 100 and 4
    // years within an era that starts on 1 March, so the leap day comes last):
    // reports turn tens of thousands of counts into dates.
    constexpr uint64_t kDaysFromMarch0000To2000 = 730425;
    const uint64_t z = days + kDaysFromMarch0000To2000;
    const uint64_t era = z / 146097;
    const uint64_t doe = z - era * 146097;
    const uint64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const uint64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const uint64_t mp = (5 * doy + 2) / 153;
    const int m = static_cast<int>(mp < 10 ? mp + 2 : mp - 10);
    day = static_cast<int32_t>(doy - (153 * mp + 2) / 5 + 1);
    month = m;
    year = static_cast<int32_t>(yoe + era * 400) + (m <= 1 ? 1 : 0) - 1900;
}

int64_t FMDateTime::ToSeconds() {
    const int yearFull = year + 1900;
    if (yearFull < 2000) {
        seconds = 0;
        FromSeconds();
        return seconds;
    }
    // Computed wide, so that an out-of-span date is clamped instead of wrapping.
    int64_t total = 0;
    for (int y = 2000; y < yearFull && total <= kMaxToSeconds; ++y)
        total += DaysInYear(y) * kSecondsPerDay;
    for (int m = 0; m < month && m < 12; ++m) total += DaysInMonth(yearFull, m) * kSecondsPerDay;
    total += static_cast<int64_t>(day - 1) * kSecondsPerDay;
    total += static_cast<int64_t>(hour) * 3600 + static_cast<int64_t>(minute) * 60 + second;
    if (total < 0 || total > kMaxToSeconds) {
        seconds = total < 0 ? 0 : kMaxToSeconds;
        FromSeconds();
        return seconds;
    }
    seconds = total;
    return seconds;
}

void FMDateTime::StartOfDay() {
    hour = minute = second = 0;
    ToSeconds();
}

void FMDateTime::EndOfDay() {
    hour = 23;
    minute = 59;
    second = 59;
    ToSeconds();
}

namespace {
// "00" to "99": a date's fields are written two digits at a time.
struct DigitPairs {
    wchar_t pair[100][2];
};

constexpr DigitPairs MakeDigitPairs() {
    DigitPairs p{};
    for (int v = 0; v < 100; ++v) {
        p.pair[v][0] = static_cast<wchar_t>(L'0' + v / 10);
        p.pair[v][1] = static_cast<wchar_t>(L'0' + v % 10);
    }
    return p;
}

constexpr DigitPairs kDigitPairs = MakeDigitPairs();

// Zero-padded decimal digits of v into out; v is never negative in a date.
void PutNumber(wchar_t*& out, int v, int width) {
    if (width == 2 && v >= 0 && v < 100) {
        out[0] = kDigitPairs.pair[v][0];
        out[1] = kDigitPairs.pair[v][1];
        out += 2;
        return;
    }
    if (width == 4 && v >= 1000 && v < 10000) {
        const int high = v / 100, low = v % 100;
        out[0] = kDigitPairs.pair[high][0];
        out[1] = kDigitPairs.pair[high][1];
        out[2] = kDigitPairs.pair[low][0];
        out[3] = kDigitPairs.pair[low][1];
        out += 4;
        return;
    }
    wchar_t digits[12];
    int n = 0;
    unsigned u = v < 0 ? 0u : static_cast<unsigned>(v);
    do {
        digits[n++] = static_cast<wchar_t>(L'0' + u % 10);
        u /= 10;
    } while (u && n < 12);
    for (int i = n; i < width; ++i) *out++ = L'0';
    while (n) *out++ = digits[--n];
}
}  // namespace

// Hand-formatted: reports print several dates per daily report.
wxString FMDateTime::FormatDate() const {
    wchar_t buf[40], *p = buf;
    PutNumber(p, year + 1900, 4);
    *p++ = L'-';
    PutNumber(p, month + 1, 2);
    *p++ = L'-';
    PutNumber(p, day, 2);
    return wxString(buf, static_cast<size_t>(p - buf));
}

wxString FMDateTime::FormatTime() const {
    wchar_t buf[40], *p = buf;
    PutNumber(p, hour, 2);
    *p++ = L':';
    PutNumber(p, minute, 2);
    *p++ = L':';
    PutNumber(p, second, 2);
    return wxString(buf, static_cast<size_t>(p - buf));
}

ShortText FMDateTime::FormatDateHourMinute() const {
    // Five fields of at most ten digits each (an unsigned int) and four separators.
    static_assert(ShortText::kCapacity >= 5 * 10 + 4, "room for the widest fields");
    ShortText t;
    wchar_t* p = t.text;
    PutNumber(p, year + 1900, 4);
    *p++ = L'-';
    PutNumber(p, month + 1, 2);
    *p++ = L'-';
    PutNumber(p, day, 2);
    *p++ = L' ';
    PutNumber(p, hour, 2);
    *p++ = L':';
    PutNumber(p, minute, 2);
    t.length = static_cast<size_t>(p - t.text);
    return t;
}

wxString FMDateTime::FormatHourMinute() const {
    wchar_t buf[40], *p = buf;
    PutNumber(p, hour, 2);
    *p++ = L':';
    PutNumber(p, minute, 2);
    return wxString(buf, static_cast<size_t>(p - buf));
}
