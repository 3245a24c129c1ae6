#pragma once
// Units of statistics periods, with their display words as stored and shown.
#include <cstdint>
#include <string>
#include <string_view>

namespace ws {

enum class TPeriodUnit : uint8_t {
    Undefined = 0,
    MSecond = 1,
    Second = 2,
    Minute = 3,
    Hour = 4,
    Day = 5,
    Week = 6,
    Month = 7,
    Year = 8,
    Point = 9,
    Whole = 10,
};
constexpr int PeriodUnitCount = 11;

// "Undefined", "MSecond", "Second", "Minute", "Hour", "Day", "Week", "Month", "Year", "Point", "Whole";
// "Undefined" for a code outside 0..10.
std::string PeriodUnitName(TPeriodUnit unit);
std::string PeriodUnitName(int code);
// The unit for a stored code, Undefined outside 0..10.
TPeriodUnit PeriodUnitFromCode(int code);
// The name alone when length <= 1, else length, a blank, the name and "s": "3 Hours", "Hour".
std::string PeriodText(int64_t length, TPeriodUnit unit);
// Legacy names, ignoring case: "Mins" Minute, "Hours" Hour, "Days" Day, "Week" Week, "Month" Month;
// anything else Undefined.
TPeriodUnit ParsePeriodUnitName(std::string_view name);

} // namespace ws
