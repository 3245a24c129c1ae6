/*
 * Parses a signed offset in hours or hours:minutes into a fraction of a day. A misplaced sign, a
 * second colon, any other character or text with no digit ("+" alone) is refused.
 */
#include "field/utc_offset.h"

#include "core/errors.h"

namespace ws {

double ParseUtcOffset(std::string_view text) {
    bool negative = false;
    bool colon = false;
    bool anyDigit = false;
    double hours = 0, minutes = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' || c == '-') {
            if (i != 0) throw Error("The \xC2\xB1 is only valid as the first character");
            negative = c == '-';
        } else if (c == ':') {
            if (colon) throw Error("Invalid format");
            colon = true;
        } else if (c >= '0' && c <= '9') {
            anyDigit = true;
            // Digits before the colon build hours, after it minutes; minutes are not limited to
            // 59, so "0:90" gives an hour and a half.
            double& part = colon ? minutes : hours;
            part = part * 10 + (c - '0');
            // Nothing on Earth is this far off; a long string of digits must not run to infinity.
            if (part > 1e6) throw Error("Invalid format");
        } else {
            throw Error("Invalid character");
        }
    }
    if (!anyDigit) throw Error("Invalid format");
    // Example: "+05:30" gives 5 / 24 + 30 / 1440 = 0.2291667 days; "-2" gives -0.0833333.
    const double days = hours / 24 + minutes / 1440;
    return negative ? -days : days;
}

} // namespace ws
