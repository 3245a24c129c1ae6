#pragma once
// A date-time is a double counting days since 1899-12-30 00:00; the fraction is the time of day.
#include <cstdint>
#include <string>

namespace ws {

using TDateTime = double;

constexpr double SecsPerDay = 86400.0;
constexpr double MSecsPerDay = 86400000.0;
constexpr double OneSecond = 1.0 / SecsPerDay;
constexpr double OneMillisecond = 1.0 / MSecsPerDay;

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
};

// Day number (days since 1899-12-30) of a proleptic Gregorian calendar date.
int64_t DaysFromCivil(int year, int month, int day);
// Inverse of DaysFromCivil.
void CivilFromDays(int64_t days, int& year, int& month, int& day);

bool IsValidDate(int year, int month, int day);
bool IsValidTime(int hour, int minute, int second, int millisecond);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Encodes without validation; callers check with IsValidDate/IsValidTime first.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
TDateTime EncodeDateTime(const DateTimeParts& p);

// Splits into calendar fields, rounding the time of day to the millisecond (a time that
// rounds up to midnight belongs to the next day). Times before 1899-12-30 keep the time of day
// as the magnitude of the fraction, as the stored format does.
DateTimeParts DecodeDateTime(TDateTime t);

// 0 = Sunday ... 6 = Saturday.
int DayOfWeek(TDateTime t);

// "YYYY-MM-DDTHH:MM:SS.mmm", rounded to the millisecond.
std::string FormatIsoMs(TDateTime t);

// The current local time as a date-time.
TDateTime Now();

} // namespace ws
