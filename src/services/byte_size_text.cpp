/*
 * Turns byte counts and seconds into short text by scaling them repeatedly; both share one
 * formatter that prints two decimals and groups the integer digits with commas.
 */
#include "services/byte_size_text.h"

#include <cmath>
#include <cstdio>

namespace ws {

namespace {
// Two decimals with "," between thousands.
std::string TwoDecimals(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    const size_t point = s.find('.');
    const size_t start = s[0] == '-' ? 1 : 0;
    // Works back from the decimal point three digits at a time, and each insert leaves the digits
    // before it where they were: "1234567.89" gets commas at 4 and then 1, giving "1,234,567.89".
    // The start offset skips a minus sign, so "-123.00" gets no comma.
    for (size_t i = point; i > start + 3; i -= 3) s.insert(i - 3, ",");
    return s;
}
} // namespace

std::string FormatByteCount(double bytes) {
    static const char* prefixes[] = {"", "Ki", "Mi", "Gi", "Ti"};
    int p = 0;
    // The p < 4 bound keeps larger values in Ti: 2^50 bytes gives "1,024.00 Ti".
    while (std::fabs(bytes) >= 1024 && p < 4) {
        bytes /= 1024;
        ++p;
    }
    return TwoDecimals(bytes) + " " + prefixes[p];
}

std::string FormatDuration(double seconds) {
    static const struct {
        double factor;
        const char* unit;
    } steps[] = {{60, "m"}, {60, "h"}, {24, "d"}};
    const char* unit = "s";
    for (const auto& s : steps) {
        if (std::fabs(seconds) < s.factor) break;
        seconds /= s.factor;
        unit = s.unit;
    }
    return TwoDecimals(seconds) + " " + unit;
}

} // namespace ws
