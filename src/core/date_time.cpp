/*
 * Converts between the day-count date-time (days since 1899-12-30, with the fraction as the time
 * of day) and calendar fields. DaysFromCivil and CivilFromDays are the integer core. The Encode
 * functions build the double from fields the caller has validated, and DecodeDateTime splits it
 * back with millisecond rounding. Now and FormatIsoMs are built on those.
 */
#include "core/date_time.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace ws {

namespace {
// 1970-01-01 is day 25569 of this calendar.
constexpr int64_t UnixEpochDay = 25569;
}

int64_t DaysFromCivil(int y, int m, int d) {
    // Howard Hinnant's days_from_civil, shifted to the 1899-12-30 epoch.
    y -= m <= 2;
    // Dividing a negative year this way rounds down, so era is always the 400-year cycle that
    // holds y.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the day count from 0000-03-01 to 1970-01-01, so subtracting it gives Unix days,
    // and adding UnixEpochDay moves them to the 1899-12-30 epoch. Example: 1970-01-01 gives 0 +
    // 25569 = 25569.
    return era * 146097 + doe - 719468 + UnixEpochDay;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
    z -= UnixEpochDay;
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

bool IsLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return m == 2 && IsLeapYear(y) ? 29 : days[m - 1];
}

bool IsValidDate(int y, int m, int d) {
    return y >= 1 && y <= 9999 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

bool IsValidTime(int h, int mi, int s, int ms) {
    return h >= 0 && h < 24 && mi >= 0 && mi < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
}

TDateTime EncodeDate(int y, int m, int d) { return static_cast<double>(DaysFromCivil(y, m, d)); }

TDateTime EncodeTime(int h, int mi, int s, int ms) {
    return (((h * 60.0 + mi) * 60.0 + s) * 1000.0 + ms) / MSecsPerDay;
}

TDateTime EncodeDateTime(const DateTimeParts& p) {
    const double date = EncodeDate(p.year, p.month, p.day);
    const double time = EncodeTime(p.hour, p.minute, p.second, p.millisecond);
    // Before the epoch the fraction counts away from zero, as in the stored format.
    return date < 0 ? date - time : date + time;
}

DateTimeParts DecodeDateTime(TDateTime t) {
    DateTimeParts p;
    if (!std::isfinite(t) || std::fabs(t) > 3.0e6) return p; // beyond year 9999: nothing sensible to show
    double whole = std::trunc(t);
    // Rounding can reach a whole day: a fraction of 0.9999999999 rounds to 86400000 ms, so the
    // next step carries it into days.
    int64_t ms = std::llround(std::fabs(t - whole) * MSecsPerDay);
    int64_t days = static_cast<int64_t>(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        // For negative times the carry moves away from zero, matching the sign convention of the
        // fraction.
        days += t < 0 ? -1 : 1;
    }
    CivilFromDays(days, p.year, p.month, p.day);
    p.hour = static_cast<int>(ms / 3600000);
    p.minute = static_cast<int>(ms / 60000 % 60);
    p.second = static_cast<int>(ms / 1000 % 60);
    p.millisecond = static_cast<int>(ms % 1000);
    return p;
}

int DayOfWeek(TDateTime t) {
    // 1899-12-30 was a Saturday.
    int64_t d = static_cast<int64_t>(std::floor(t));
    // Day 0 is a Saturday, index 6, hence the +6. C++ % can be negative before the epoch, so the
    // correction keeps the result in 0..6. Example: d = -1 gives 5, a Friday.
    int64_t r = (d + 6) % 7;
    if (r < 0) r += 7;
    return static_cast<int>(r);
}

std::string FormatIsoMs(TDateTime t) {
    DateTimeParts p = DecodeDateTime(t);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", p.year, p.month, p.day, p.hour, p.minute,
                  p.second, p.millisecond);
    return buf;
}

TDateTime Now() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t tt = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&tt, &local);
    // std::tm has no millisecond field, so the milliseconds are taken from the epoch count of the
    // same clock reading.
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    DateTimeParts p{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                    local.tm_hour,        local.tm_min,     local.tm_sec, static_cast<int>(ms)};
    return EncodeDateTime(p);
}

} // namespace ws
