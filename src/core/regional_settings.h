#pragma once
// The regional format settings every text date, time and number of the Parts follows. The program
// fills the record from the desktop's locale; tests pin it. No C locale call is ever involved.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/date_time.h"

namespace ws {

struct RegionalSettings {
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';
    char DateSeparator = '.';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd.mm.yyyy";
    std::string LongTimeFormat = "hh:nn:ss";
    // The rest is carried for files that store a whole record (project files) and read by the loose
    // date-time reading; the program's formatting does not use it.
    std::string LongDateFormat = "dddd, d. mmmm yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    char ListSeparator = ';';
    // Two-digit years fall in the hundred years that start this many years before the current one.
    int32_t TwoDigitYearCenturyWindow = 50;
    std::array<std::string, 12> ShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames{"January", "February", "March",     "April",   "May",      "June",
                                               "July",    "August",   "September", "October", "November", "December"};
    std::array<std::string, 7> ShortDayNames{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
};

const RegionalSettings& Regional();
void SetRegional(const RegionalSettings& settings);

// Date-time text by a format string:
//   d dd ddd dddd   day, two-digit day, short and long weekday name ("Mon", "Monday")
//   ddddd           the short date format        c   short date, a blank, long time format
//   m mm mmm mmmm   month (minutes right after h/hh), short and long month name
//   yy yyyy         year                          h hh   hour      n nn   minute    s ss   second
//   z zzz           milliseconds                  t tt   short / long time format
//   am/pm a/p       12-hour clock with the marker in the case given
//   /  :            the date and time separators of the record
//   "text" 'text'   literal text; any other character is copied
// Times are rounded to the millisecond first.
std::string FormatDateTime(std::string_view format, TDateTime t, const RegionalSettings& rs = Regional());

// Fixed-point text with `decimals` digits (0..18) and the record's decimal separator, rounded half away
// from zero on the 18-digit decimal form of the value; "NAN", "INF", "-INF" for those values.
std::string FormatFixed(double value, int decimals, const RegionalSettings& rs = Regional());
// As FormatFixed with the record's thousands separator between groups of three integer digits.
std::string FormatNumber(double value, int decimals, const RegionalSettings& rs = Regional());
// Number pattern text ("###0.00", "0.000", "#,##0.0"): '0' a digit always shown, '#' a digit shown when
// significant, ',' anywhere in the integer part turns thousands grouping on, '.' the decimal point
// (written as the record's separator). Other characters before/after the digits are copied.
std::string FormatFloat(std::string_view pattern, double value, const RegionalSettings& rs = Regional());
// Shortest general text with up to 15 significant digits ("1.5", "0.1", "1E-6", "1.25E20").
std::string FloatToStr(double value, const RegionalSettings& rs = Regional());

// Plain decimal number: optional blanks around, optional sign, digits with at most one decimalSep,
// optional exponent ("E" or "e", optional sign, digits). No thousands separators, no "inf"/"nan".
// False (out untouched) on anything else or when the value is out of the double range.
bool TryStrToFloat(std::string_view text, char decimalSep, double& out);
// Optional blanks around, optional sign, decimal digits, or "$" / "0x" followed by hexadecimal digits.
bool TryStrToInt(std::string_view text, int& out);
bool TryStrToInt64(std::string_view text, int64_t& out);

// How closely TryStrToDateTime holds the text to its format.
enum class DateTimeReading {
    // Field by field as the format says (numeric fields only: d dd m mm yy yyyy h hh n nn s ss z zzz,
    // the separators and literal text). yy reads as 2000 + yy below 50, else 1900 + yy. A format
    // without date fields reads a time alone.
    Exact,
    // A date and an optional time in any spelling around the format: numbers split at any other
    // character, day, month and year in the order the format names them (a leading four-digit number
    // is a year: ISO "yyyy-mm-dd", with "T" or a blank before the time), month names in place of the
    // month number, day names ignored, the record's AM/PM strings or "AM"/"PM", a fourth time number
    // as the fraction of a second. Two-digit years fall in the record's TwoDigitYearCenturyWindow.
    // The format's letters other than d, m and y, and its separators, play no part.
    Loose,
};

// Parses a date and/or time by a format string of the same letters FormatDateTime knows. False when
// the text does not match or names no valid date/time.
bool TryStrToDateTime(std::string_view text, std::string_view format, TDateTime& out,
                      const RegionalSettings& rs = Regional(), DateTimeReading reading = DateTimeReading::Exact);

std::string Trim(std::string_view text);
std::string UpperCase(std::string_view text);  // ASCII letters only
std::string LowerCase(std::string_view text);  // ASCII letters only
bool SameText(std::string_view a, std::string_view b);  // ASCII case-insensitive equality

} // namespace ws
