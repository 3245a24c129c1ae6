#pragma once
// Hand-written, locale-free parsing of the numbers, dates and times in logger DAT data lines.
// Everything works on string views into the reader's block buffer; nothing allocates.
#include <cstdint>
#include <string_view>

#include "core/date_time.h"

namespace ws {

struct DatTimeFormat {
    uint8_t DateOrder = 0;     // 0 day-month-year, 1 month-day-year, 2 not given (read month first)
    char DateSeparator = '.';
    char TimeSeparator = ':';
    char DecimalSeparator = '.';
    char ThousandSeparator = ',';  // regional; only used by the microsecond refinement
};

// Blanks and control characters (<= ' ') removed at both ends.
std::string_view TrimField(std::string_view s);

// Optional sign and decimal digits only, value within 32 bits. No surrounding blanks.
bool ParseDatInt(std::string_view s, int32_t& out);
// Decimal number with the given separator (the other of '.'/',' is rejected), optional sign and
// exponent. Only finite values: "nan", "inf" and out-of-range numbers fail. No surrounding blanks.
bool ParseDatNumber(std::string_view s, char decimalSeparator, double& out);

// Three numbers in the date order: day and month of 1 or 2 digits, a year of 1 to 4 digits
// (1 or 2 digits: below 50 in 2000.., else 1900..). Returns the day number.
bool ParseDatDate(std::string_view s, const DatTimeFormat& f, int64_t& day);
// Hours, minutes, optional seconds and an optional fraction of a second after the decimal separator
// (1 to 9 digits, read as a fraction: ".5" is half a second). Returns the fraction of a day.
bool ParseDatTime(std::string_view s, const DatTimeFormat& f, double& dayFraction);
// A date alone, or a date, one or more blanks and a time.
bool ParseDatDateTime(std::string_view s, const DatTimeFormat& f, TDateTime& out);

// Sub-millisecond digits written as "hh:mm:ss.mmm,uuu" with the regional thousands separator:
// when the time text ends in three digits and the last decimal separator (searching back from the
// third-last character) is exactly four characters before the last thousands separator, returns
// true with the three digits after that separator as microseconds and the text length before it.
bool MicrosecondSuffix(std::string_view timeText, const DatTimeFormat& f, int32_t& microseconds,
                       size_t& timeLength);

// Day number and fraction combined as EncodeDateTime does (before the epoch the fraction counts away).
inline TDateTime CombineDateTime(int64_t day, double fraction) {
    const double d = static_cast<double>(day);
    return d < 0 ? d - fraction : d + fraction;
}

} // namespace ws
