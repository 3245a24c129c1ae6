/*
 * Formats and parses dates, times and numbers according to a RegionalSettings record (separators,
 * date and time formats, month and day names) and supplies ASCII text helpers. FormatDateTime
 * walks a format one token at a time in FormatInto, expanding composite tokens through the
 * record's own formats. Number output turns a double into 18 exact decimal digits, rounds them
 * half up and lays out the integer and fraction digits with the record's separators.
 * TryStrToDateTime either matches text strictly against a format (ParseInto) or splits it into
 * numbers and words assigned by the format's day-month-year order (ReadLoose); both end in
 * Compose, which validates. One process-wide record is kept for Regional and SetRegional.
 */
#include "core/regional_settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace ws {

namespace {

// The record returned by Regional and replaced by SetRegional; it begins as a default-constructed
// RegionalSettings.
RegionalSettings g_regional;

// Output always uses these English names, indexed by month - 1 and by DayOfWeek(t) with Sunday
// first; parsing compares against the record's names instead.
const char* const kShortMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Folds only ASCII A-Z; every other byte, including UTF-8, is left as it is.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view s, size_t pos, std::string_view what) {
    // A match that would run past the end of s is a plain false, so callers may probe near the
    // end.
    if (pos + what.size() > s.size()) return false;
    for (size_t i = 0; i < what.size(); ++i)
        if (Lower(s[pos + i]) != Lower(what[i])) return false;
    return true;
}

// width is a minimum with zero padding: 7 at width 2 gives "07", and 2024 at width 2 stays "2024".
void AppendNumber(std::string& out, int64_t v, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*lld", width, static_cast<long long>(v));
    out += buf;
}

// Counts the run of the same letter in either case from pos, so "dD" is one two-letter run; pos
// must be inside f.
size_t RunLength(std::string_view f, size_t pos) {
    const char c = Lower(f[pos]);
    size_t n = 1;
    while (pos + n < f.size() && Lower(f[pos + n]) == c) ++n;
    return n;
}

// Quoted text is skipped, so a literal "am/pm" inside quotes does not switch the hours to 12-hour
// form.
bool HasAmPm(std::string_view f) {
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (quote) {
            if (f[i] == quote) quote = 0;
            continue;
        }
        if (f[i] == '"' || f[i] == '\'') {
            quote = f[i];
            continue;
        }
        if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "a/p") || StartsWithNoCase(f, i, "ampm"))
            return true;
    }
    return false;
}

void FormatInto(std::string& out, std::string_view f, const DateTimeParts& p, TDateTime t,
                const RegionalSettings& rs, int depth) {
    // Depth 0 is the caller's format, and each composite token adds one; at most two nested
    // expansions are made.
    if (depth > 2) return;  // a record whose formats name each other must not recurse forever
    const bool twelve = HasAmPm(f);
    // Set only by an h token and cleared by every other letter token, while separators and
    // literals keep it. That is how "hh:mm" reads its mm as minutes and "dd/mm" as the month.
    bool afterHour = false;
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const char lc = Lower(c);
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < f.size() && f[j] != c) out.push_back(f[j++]);
            // An unterminated quote copies the rest of the format and ends the loop.
            i = j < f.size() ? j + 1 : j;
            continue;
        }
        if (c == '/') {
            out.push_back(rs.DateSeparator);
            ++i;
            continue;
        }
        if (c == ':') {
            out.push_back(rs.TimeSeparator);
            ++i;
            continue;
        }
        switch (lc) {
        case 'c': {
            FormatInto(out, rs.ShortDateFormat, p, t, rs, depth + 1);
            // The time part follows only when some time field is non-zero, so midnight prints as
            // the date alone.
            if (p.hour || p.minute || p.second || p.millisecond) {
                out.push_back(' ');
                FormatInto(out, rs.LongTimeFormat, p, t, rs, depth + 1);
            }
            afterHour = false;
            ++i;
            continue;
        }
        case 'd': {
            // One or two d's give the day number, three or four the day name, and five or more the
            // whole short date format.
            const size_t n = RunLength(f, i);
            if (n == 1) AppendNumber(out, p.day, 1);
            else if (n == 2) AppendNumber(out, p.day, 2);
            else if (n == 3) out += kShortDays[DayOfWeek(t)];
            else if (n == 4) out += kLongDays[DayOfWeek(t)];
            else FormatInto(out, rs.ShortDateFormat, p, t, rs, depth + 1);
            i += n;
            afterHour = false;
            continue;
        }
        case 'm': {
            size_t n = RunLength(f, i);
            // mm after an hour means minutes only for one or two letters; "hh:mmm" still prints a
            // month name.
            if (afterHour && n <= 2) {
                AppendNumber(out, p.minute, static_cast<int>(n));
            } else {
                // Runs of five or more m's print like four, but the index below still advances
                // past the whole run.
                if (n > 4) n = 4;
                if (n <= 2) AppendNumber(out, p.month, static_cast<int>(n));
                else if (n == 3) out += kShortMonths[p.month - 1];
                else out += kLongMonths[p.month - 1];
            }
            i += RunLength(f, i);
            afterHour = false;
            continue;
        }
        case 'y': {
            const size_t n = RunLength(f, i);
            // One or two y's always give two digits (2007 prints "07"); three or more give at
            // least four.
            if (n <= 2) AppendNumber(out, p.year % 100, 2);
            else AppendNumber(out, p.year, 4);
            i += n;
            afterHour = false;
            continue;
        }
        case 'h': {
            const size_t n = RunLength(f, i);
            int h = p.hour;
            if (twelve) {
                // In 12-hour form 0 shows as 12 and 13 as 1; AM or PM comes only from a marker in
                // the format.
                h %= 12;
                if (h == 0) h = 12;
            }
            AppendNumber(out, h, n >= 2 ? 2 : 1);
            i += n;
            afterHour = true;
            continue;
        }
        case 'n': {
            const size_t n = RunLength(f, i);
            AppendNumber(out, p.minute, n >= 2 ? 2 : 1);
            i += n;
            afterHour = false;
            continue;
        }
        case 's': {
            const size_t n = RunLength(f, i);
            AppendNumber(out, p.second, n >= 2 ? 2 : 1);
            i += n;
            afterHour = false;
            continue;
        }
        case 'z': {
            const size_t n = RunLength(f, i);
            // Two z's print like one, unpadded; three or more pad to three digits, so 5 ms gives
            // "005".
            AppendNumber(out, p.millisecond, n >= 3 ? 3 : 1);
            i += n;
            afterHour = false;
            continue;
        }
        case 't': {
            const size_t n = RunLength(f, i);
            // A single t expands to a fixed "hh:nn" pattern; two or more use the record's long
            // time format.
            if (n == 1) FormatInto(out, "hh:nn", p, t, rs, depth + 1);
            else FormatInto(out, rs.LongTimeFormat, p, t, rs, depth + 1);
            i += n;
            afterHour = false;
            continue;
        }
        case 'a': {
            const bool pm = p.hour >= 12;
            if (StartsWithNoCase(f, i, "am/pm")) {
                // The marker takes the case of the format's letters.
                const std::string_view src = f.substr(pm ? i + 3 : i, 2);
                out += src;
                i += 5;
                continue;
            }
            if (StartsWithNoCase(f, i, "a/p")) {
                // The letter comes from the format itself: "a/p" gives a or p, "A/P" gives A or P.
                out.push_back(f[pm ? i + 2 : i]);
                i += 3;
                continue;
            }
            if (StartsWithNoCase(f, i, "ampm")) {
                // This spelling always gives uppercase AM or PM, whatever the case of the format's
                // letters.
                out += pm ? "PM" : "AM";
                i += 4;
                continue;
            }
            out.push_back(c);
            ++i;
            continue;
        }
        default:
            out.push_back(c);
            ++i;
        }
    }
}

// The value as 18 significant decimal digits (exact binary value, correctly rounded) and the decimal
// exponent of the first digit: value = 0.d1d2...d18 * 10^(exp10 + 1). Zero gives all zeros, exp10 0.
void DecimalDigits(double value, std::string& digits, int& exp10) {
    char buf[64];
    // %.17Le gives 1 + 17 = 18 significant digits; the long double cast keeps printf from rounding
    // the double first.
    std::snprintf(buf, sizeof buf, "%.17Le", static_cast<long double>(std::fabs(value)));
    // buf: "d.ddddddddddddddddde[+-]xx"
    digits.clear();
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9') digits.push_back(*p);
    exp10 = *p == 'e' ? std::atoi(p + 1) : 0;
    // For zero, e+00 would already give 0, but the reset keeps the all-zero case independent of
    // printf's spelling.
    if (digits.find_first_not_of('0') == std::string::npos) exp10 = 0;
}

// Rounds the digit string half up to keep `keep` digits; a carry out of the first digit grows the
// string by one and raises the exponent. keep <= 0 rounds to nothing or to a single leading 1.
void RoundDigits(std::string& digits, int& exp10, int keep) {
    if (keep >= static_cast<int>(digits.size())) return;
    // Keeping fewer than nothing (a value far below the last decimal) zeroes every digit and
    // leaves exp10 as it was.
    if (keep < 0) {
        digits.assign(digits.size(), '0');
        return;
    }
    // Half up on the digit just past the cut: keeping 3 of "123500..." gives "124000...".
    const bool up = digits[static_cast<size_t>(keep)] >= '5';
    for (size_t k = static_cast<size_t>(keep); k < digits.size(); ++k) digits[k] = '0';
    if (!up) return;
    int k = keep - 1;
    while (k >= 0) {
        if (digits[static_cast<size_t>(k)] == '9') {
            digits[static_cast<size_t>(k)] = '0';
            --k;
        } else {
            ++digits[static_cast<size_t>(k)];
            return;
        }
    }
    // All kept digits were 9 and carried out: "999..." becomes "1000..." with the exponent one
    // higher, and the last digit is dropped to keep the length. Keep 0 lands here too: 0.6 at 0
    // decimals has e = -1, keep = 0, first digit 5, and the result is "1" with e = 0.
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exp10;
}

// These spellings ignore the record's separators and any pattern.
bool NonFinite(double value, std::string& out) {
    if (std::isnan(value)) {
        out = "NAN";
        return true;
    }
    if (std::isinf(value)) {
        out = value < 0 ? "-INF" : "INF";
        return true;
    }
    return false;
}

// Integer and fraction digit strings of |value| rounded half up at `decimals` places.
void FixedParts(double value, int decimals, std::string& intPart, std::string& fracPart) {
    std::string digits;
    int e;
    DecimalDigits(value, digits, e);
    // The cut falls decimals places after the point: 1234.5678 at 2 decimals has e = 3 and keeps 6
    // digits, giving integer "1234" and fraction "57".
    RoundDigits(digits, e, e + 1 + decimals);
    intPart.clear();
    fracPart.clear();
    const int n = static_cast<int>(digits.size());
    // The digit string has 18 digits, so positions past it (values from 1e18 up) are filled with
    // zeros.
    for (int k = 0; k <= e; ++k) intPart.push_back(k < n ? digits[static_cast<size_t>(k)] : '0');
    // A value below 1 has e < 0 and no integer digits, so "0" stands in for the integer part.
    if (intPart.empty()) intPart = "0";
    for (int k = 0; k < decimals; ++k) {
        const int idx = e + 1 + k;
        // Negative positions are leading zeros of the fraction: 0.05 has e = -2, so fraction index
        // 0 maps to position -1 and reads '0'.
        fracPart.push_back(idx >= 0 && idx < n ? digits[static_cast<size_t>(idx)] : '0');
    }
}

std::string Group(const std::string& intPart, char sep) {
    std::string out;
    const size_t n = intPart.size();
    for (size_t k = 0; k < n; ++k) {
        // A separator goes before each digit whose count of remaining digits is a multiple of
        // three: "1234567" gives "1,234,567" with ',' as the separator.
        if (k > 0 && (n - k) % 3 == 0) out.push_back(sep);
        out.push_back(intPart[k]);
    }
    return out;
}

bool AllZero(const std::string& a, const std::string& b) {
    return a.find_first_not_of('0') == std::string::npos && b.find_first_not_of('0') == std::string::npos;
}

std::string FixedText(double value, int decimals, const RegionalSettings& rs, bool grouped) {
    std::string out;
    if (NonFinite(value, out)) return out;
    // Decimals are limited to 0..18, the 18 digits DecimalDigits produces.
    if (decimals < 0) decimals = 0;
    if (decimals > 18) decimals = 18;
    std::string ip, fp;
    FixedParts(value, decimals, ip, fp);
    // The sign shows only when a non-zero digit survives rounding: -0.004 at 2 decimals gives
    // "0.00", not "-0.00".
    if (std::signbit(value) && !AllZero(ip, fp)) out.push_back('-');
    out += grouped ? Group(ip, rs.ThousandSeparator) : ip;
    if (decimals > 0) {
        out.push_back(rs.DecimalSeparator);
        out += fp;
    }
    return out;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

} // namespace

const RegionalSettings& Regional() { return g_regional; }
void SetRegional(const RegionalSettings& settings) { g_regional = settings; }

std::string FormatDateTime(std::string_view format, TDateTime t, const RegionalSettings& rs) {
    std::string out;
    const DateTimeParts p = DecodeDateTime(t);
    FormatInto(out, format, p, t, rs, 0);
    return out;
}

// Same digits as FormatNumber but without thousand separators.
std::string FormatFixed(double value, int decimals, const RegionalSettings& rs) {
    return FixedText(value, decimals, rs, false);
}

std::string FormatNumber(double value, int decimals, const RegionalSettings& rs) {
    return FixedText(value, decimals, rs, true);
}

// Follows a pattern of up to three sections separated by ';' outside quotes: positive, negative
// and zero. Within a section, 0 forces a digit, # shows one only when significant, ',' before the
// point turns on grouping, and '.' marks the point; other text becomes a literal prefix or suffix.
std::string FormatFloat(std::string_view pattern, double value, const RegionalSettings& rs) {
    std::string out;
    if (NonFinite(value, out)) return out;
    // Sections: positive;negative;zero.
    std::vector<std::string_view> sections;
    {
        size_t start = 0;
        char quote = 0;
        for (size_t k = 0; k < pattern.size(); ++k) {
            const char c = pattern[k];
            if (quote) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == ';') {
                sections.push_back(pattern.substr(start, k - start));
                start = k + 1;
            }
        }
        sections.push_back(pattern.substr(start));
    }
    std::string_view sec = sections[0];
    bool showMinus = true;
    // A non-empty negative section carries its own sign marking (for example brackets), so no
    // minus is added.
    if (value < 0 && sections.size() > 1 && !sections[1].empty()) {
        sec = sections[1];
        showMinus = false;
    }

    // Split the section into literal prefix, the digit area and literal suffix.
    std::string prefix, suffix;
    // minInt counts the zeros before the point and decimals the placeholders after it;
    // zeroDecimals is the place of the last 0 after it. For "0.0##", minInt 1, decimals 3,
    // zeroDecimals 1.
    int minInt = 0, zeroDecimals = 0, decimals = 0;
    bool grouping = false, seenPoint = false, inDigits = false, afterDigits = false;
    char quote = 0;
    for (size_t k = 0; k < sec.size(); ++k) {
        const char c = sec[k];
        if (quote) {
            if (c == quote) quote = 0;
            else ((inDigits || afterDigits) ? suffix : prefix).push_back(c);
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            // A quote right after the digits ends the digit area; any later placeholder characters
            // become literal suffix text.
            if (inDigits) afterDigits = true, inDigits = false;
            continue;
        }
        const bool placeholder = c == '0' || c == '#' || c == ',' || c == '.';
        if (placeholder && !afterDigits) {
            inDigits = true;
            if (c == '.') {
                seenPoint = true;
            } else if (c == ',') {
                // A comma after the point is ignored, neither grouping nor counting as a place.
                if (!seenPoint) grouping = true;
            } else if (!seenPoint) {
                if (c == '0') ++minInt;
            } else {
                ++decimals;
                if (c == '0') zeroDecimals = decimals;
            }
            continue;
        }
        // The first ordinary character after the digits switches to the suffix; one before them
        // belongs to the prefix.
        if (inDigits) {
            inDigits = false;
            afterDigits = true;
        }
        ((inDigits || afterDigits) ? suffix : prefix).push_back(c);
    }

    std::string ip, fp;
    FixedParts(value, decimals, ip, fp);
    const bool zero = AllZero(ip, fp);
    // The zero section applies when the value rounds to zero at this section's places; it is
    // formatted with 0.0, and the check against sec keeps the zero section from handing off to
    // itself.
    if (zero && sections.size() > 2 && !sections[2].empty() && sections[2] != sec) {
        return FormatFloat(sections[2], 0.0, rs);
    }
    while (static_cast<int>(fp.size()) > zeroDecimals && fp.back() == '0') fp.pop_back();
    // Integer digits beyond the leading zeros of the pattern only when significant.
    ip.erase(0, ip.find_first_not_of('0'));
    while (static_cast<int>(ip.size()) < minInt) ip.insert(ip.begin(), '0');

    // Trailing fraction zeros were dropped down to zeroDecimals: 2.5 under "0.0##" gives "2.5",
    // and 2 gives "2.0". Leading integer zeros were dropped and then padded back to minInt.
    out = prefix;
    if (showMinus && std::signbit(value) && !zero) out.push_back('-');
    out += grouping ? Group(ip, rs.ThousandSeparator) : ip;
    if (!fp.empty()) {
        out.push_back(rs.DecimalSeparator);
        out += fp;
    }
    // With only # placeholders a zero value would print nothing, so a single 0 is put in.
    if (ip.empty() && fp.empty()) out.push_back('0');
    out += suffix;
    return out;
}

std::string FloatToStr(double value, const RegionalSettings& rs) {
    std::string out;
    if (NonFinite(value, out)) return out;
    if (value == 0) return "0";
    std::string digits;
    int e;
    DecimalDigits(value, digits, e);
    // Rounded to 15 significant digits, then cut to 15 and stripped of trailing zeros: 0.1 prints
    // as "0.1" instead of 18 digits.
    RoundDigits(digits, e, 15);
    digits.resize(15);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    if (value < 0) out.push_back('-');
    // Exponent form for 15 or more integer digits and for values below 0.0001: 0.000012 has e = -5
    // and gives "1.2E-5", while 0.00012 gives "0.00012".
    if (e >= 15 || e <= -5) {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back(rs.DecimalSeparator);
            out.append(digits, 1, std::string::npos);
        }
        out.push_back('E');
        out += std::to_string(e);
        return out;
    }
    // 1234.5 has digits "12345" and e = 3: four integer digits, then the separator and "5"; 1e14
    // pads its integer part with zeros.
    if (e >= 0) {
        for (int k = 0; k <= e; ++k)
            out.push_back(k < static_cast<int>(digits.size()) ? digits[static_cast<size_t>(k)] : '0');
        if (static_cast<int>(digits.size()) > e + 1) {
            out.push_back(rs.DecimalSeparator);
            out.append(digits, static_cast<size_t>(e + 1), std::string::npos);
        }
    } else {
        out.push_back('0');
        out.push_back(rs.DecimalSeparator);
        // Zeros between the point and the first digit: e = -4 gives three of them.
        out.append(static_cast<size_t>(-e - 1), '0');
        out += digits;
    }
    return out;
}

// Accepts an optional sign, digits with at most one decimalSep, and an optional exponent with at
// least one digit; leading and trailing spaces or tabs are ignored, and anything else fails. The
// text is rebuilt in norm with '.' so that std::from_chars, which knows no regional separator, can
// read it, and the sign is applied afterwards.
bool TryStrToFloat(std::string_view text, char decimalSep, double& out) {
    const std::string_view s = TrimBlanks(text);
    std::string norm;
    norm.reserve(s.size());
    size_t k = 0;
    bool negative = false;
    if (k < s.size() && (s[k] == '+' || s[k] == '-')) negative = s[k++] == '-';
    int mantissaDigits = 0;
    bool significant = false;
    int firstNonZero = 0;  // decimal position of the first significant digit relative to the point
    int intDigits = 0;
    bool point = false;
    int fracIndex = 0;
    for (; k < s.size(); ++k) {
        const char c = s[k];
        if (c >= '0' && c <= '9') {
            ++mantissaDigits;
            if (!point) ++intDigits;
            else ++fracIndex;
            if (c != '0' && !significant) {
                significant = true;
                // Example: "0.001" sets it to -3 at the '1', "12" to 1; with the exponent it
                // estimates the magnitude when from_chars reports out of range.
                firstNonZero = point ? -fracIndex : intDigits;
            }
            norm.push_back(c);
        } else if (c == decimalSep && !point) {
            point = true;
            norm.push_back('.');
        } else {
            break;
        }
    }
    // A separator without any digit, such as "." or "-", is not a number.
    if (mantissaDigits == 0) return false;
    long long expValue = 0;
    if (k < s.size() && (s[k] == 'e' || s[k] == 'E')) {
        norm.push_back('e');
        ++k;
        if (k < s.size() && (s[k] == '+' || s[k] == '-')) norm.push_back(s[k++]);
        const size_t expStart = k;
        while (k < s.size() && s[k] >= '0' && s[k] <= '9') norm.push_back(s[k++]);
        if (k == expStart) return false;
        const std::string_view expText = std::string_view(norm).substr(norm.find('e') + 1);
        const char* b = expText.data() + (expText[0] == '+' ? 1 : 0);
        auto r = std::from_chars(b, expText.data() + expText.size(), expValue);
        // An exponent too long for long long is held at half the range with its sign, so the sum
        // below keeps the right direction.
        if (r.ec != std::errc()) expValue = expText[0] == '-' ? std::numeric_limits<long long>::min() / 2
                                                              : std::numeric_limits<long long>::max() / 2;
    }
    // Trailing text other than blanks fails the whole conversion.
    if (k != s.size()) return false;
    // Only zeros keep the sign: "-0" gives -0.0.
    if (!significant) {
        out = negative ? -0.0 : 0.0;
        return true;
    }
    double v = 0;
    const auto r = std::from_chars(norm.data(), norm.data() + norm.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Below the smallest double reads as zero; above the largest is not a number we can hold.
        if (static_cast<long double>(firstNonZero) + static_cast<long double>(expValue) < 0) {
            out = negative ? -0.0 : 0.0;
            return true;
        }
        return false;
    }
    // The whole of norm must be consumed and the result finite.
    if (r.ec != std::errc() || r.ptr != norm.data() + norm.size() || !std::isfinite(v)) return false;
    out = negative ? -v : v;
    return true;
}

// Decimal, or hexadecimal after "$" or "0x"/"0X" following the optional sign; trailing text fails.
bool TryStrToInt64(std::string_view text, int64_t& out) {
    const std::string_view s = TrimBlanks(text);
    if (s.empty()) return false;
    size_t k = 0;
    bool negative = false;
    if (s[k] == '+' || s[k] == '-') negative = s[k++] == '-';
    int base = 10;
    if (k < s.size() && s[k] == '$') {
        base = 16;
        ++k;
    } else if (k + 1 < s.size() && s[k] == '0' && (s[k + 1] == 'x' || s[k + 1] == 'X')) {
        base = 16;
        k += 2;
    }
    if (k >= s.size()) return false;
    uint64_t mag = 0;
    const auto r = std::from_chars(s.data() + k, s.data() + s.size(), mag, base);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    // Positive hex takes the 64 bits as they stand, so "$FFFFFFFFFFFFFFFF" gives -1.
    if (base == 16 && !negative) {
        out = static_cast<int64_t>(mag);  // hexadecimal spells the bit pattern
        return true;
    }
    if (negative) {
        // The magnitude may reach 2^63 only when negative: "-9223372036854775808" gives the int64
        // minimum and one more fails.
        if (mag > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1) return false;
        out = mag == static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + 1
                  ? std::numeric_limits<int64_t>::min()
                  : -static_cast<int64_t>(mag);
        return true;
    }
    if (mag > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(mag);
    return true;
}

bool TryStrToInt(std::string_view text, int& out) {
    int64_t v;
    if (!TryStrToInt64(text, v)) return false;
    const std::string_view s = TrimBlanks(text);
    // The prefix is searched anew because TryStrToInt64 does not report which base it used.
    const bool hex = s.find('$') != std::string_view::npos || s.find("0x") != std::string_view::npos ||
                     s.find("0X") != std::string_view::npos;
    if (hex && v >= 0 && v <= 0xFFFFFFFFll) {
        out = static_cast<int>(static_cast<uint32_t>(v));  // "$FFFFFFFF" is -1, as 32-bit hex reads
        return true;
    }
    // Decimal values, and hex beyond 32 bits such as "$100000000", must fit int or the call fails.
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
}

namespace {

// Reads between minDigits and maxDigits digits and stops at the maximum even if more follow, so
// "123" with 2 allowed reads 12 and leaves 3. value is written only on success.
bool ReadDigits(std::string_view s, size_t& pos, int minDigits, int maxDigits, int& value) {
    int n = 0;
    int v = 0;
    while (pos < s.size() && n < maxDigits && s[pos] >= '0' && s[pos] <= '9') {
        v = v * 10 + (s[pos] - '0');
        ++pos;
        ++n;
    }
    if (n < minDigits) return false;
    value = v;
    return true;
}

// -1 in a date field means not read; Compose tells a time-only result from a date by that.
struct ParseState {
    int year = -1, month = -1, day = -1;
    int hour = 0, minute = 0, second = 0, ms = 0;
    bool pm = false, am = false;
};

// Strict reading: every format token must match the text at pos in order, and pos is left after
// the last match. Quoted text must match byte for byte, '/' and ':' must match the record's
// separators, and letter runs not handled below must appear literally.
bool ParseInto(std::string_view s, size_t& pos, std::string_view f, ParseState& st, const RegionalSettings& rs,
               int depth) {
    if (depth > 2) return false;
    bool afterHour = false;
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const char lc = Lower(c);
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < f.size() && f[j] != c) {
                if (pos >= s.size() || s[pos] != f[j]) return false;
                ++pos;
                ++j;
            }
            i = j < f.size() ? j + 1 : j;
            continue;
        }
        if (c == '/' || c == ':') {
            if (pos >= s.size() || s[pos] != (c == '/' ? rs.DateSeparator : rs.TimeSeparator)) return false;
            ++pos;
            ++i;
            continue;
        }
        const size_t n = (lc >= 'a' && lc <= 'z') ? RunLength(f, i) : 1;
        switch (lc) {
        case 'd':
            // Only five d's expand (to the short date format); three or four, which would be day
            // names, make the parse fail.
            if (n <= 2) {
                if (!ReadDigits(s, pos, 1, 2, st.day)) return false;
            } else if (n == 5) {
                if (!ParseInto(s, pos, rs.ShortDateFormat, st, rs, depth + 1)) return false;
            } else {
                return false;
            }
            afterHour = false;
            break;
        // Month names ("mmm") cannot be parsed strictly and fail.
        case 'm':
            if (afterHour && n <= 2) {
                if (!ReadDigits(s, pos, 1, 2, st.minute)) return false;
            } else if (n <= 2) {
                if (!ReadDigits(s, pos, 1, 2, st.month)) return false;
            } else {
                return false;
            }
            afterHour = false;
            break;
        case 'y': {
            int y;
            if (n <= 2) {
                if (!ReadDigits(s, pos, 1, 2, y)) return false;
                // Two-digit years use a fixed window: 49 becomes 2049 and 50 becomes 1950. Longer
                // runs read up to four digits as written.
                y += y < 50 ? 2000 : 1900;
            } else if (!ReadDigits(s, pos, 1, 4, y)) {
                return false;
            }
            st.year = y;
            afterHour = false;
            break;
        }
        case 'h':
            if (!ReadDigits(s, pos, 1, 2, st.hour)) return false;
            afterHour = true;
            break;
        case 'n':
            if (!ReadDigits(s, pos, 1, 2, st.minute)) return false;
            afterHour = false;
            break;
        case 's':
            if (!ReadDigits(s, pos, 1, 2, st.second)) return false;
            afterHour = false;
            break;
        case 'z': {
            const size_t start = pos;
            if (!ReadDigits(s, pos, 1, 3, st.ms)) return false;
            // "5" after a point means 500 ms when the format asks for three digits.
            if (n >= 3) {
                for (size_t k = pos - start; k < 3; ++k) st.ms *= 10;
            }
            afterHour = false;
            break;
        }
        case 't':
            if (!ParseInto(s, pos, n == 1 ? std::string_view("hh:nn") : std::string_view(rs.LongTimeFormat), st,
                           rs, depth + 1))
                return false;
            afterHour = false;
            break;
        case 'a':
            // The text's marker may be in either case whatever the format's case.
            if (StartsWithNoCase(f, i, "am/pm") || StartsWithNoCase(f, i, "ampm")) {
                if (StartsWithNoCase(s, pos, "am")) st.am = true;
                else if (StartsWithNoCase(s, pos, "pm")) st.pm = true;
                else return false;
                pos += 2;
                i += StartsWithNoCase(f, i, "am/pm") ? 5 : 4;
                continue;
            }
            if (StartsWithNoCase(f, i, "a/p")) {
                if (StartsWithNoCase(s, pos, "a")) st.am = true;
                else if (StartsWithNoCase(s, pos, "p")) st.pm = true;
                else return false;
                pos += 1;
                i += 3;
                continue;
            }
            [[fallthrough]];
        // A run of a's that is not a marker falls through here and must appear literally.
        default:
            for (size_t k = 0; k < n; ++k) {
                if (pos >= s.size() || s[pos] != f[i + k]) return false;
                ++pos;
            }
            break;
        }
        i += n;
    }
    return true;
}

// Loose reading: numbers and words of the text.
struct Token {
    // A number keeps its digit count so that leading zeros can tell a four-digit year or scale a
    // fraction.
    bool number = false;
    int64_t value = 0;
    size_t digits = 0;
    std::string word;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Bytes from 0x80 count as letters, so a UTF-8 month name stays one word.
bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || u >= 0x80;
}

// Order of day, month and year in a date format: 0 d-m-y, 1 m-d-y, 2 y-m-d.
int DateOrder(std::string_view format) {
    // Missing letters stay at npos and so never come first; a format without m or y reads as
    // day-month-year.
    size_t d = std::string_view::npos, m = d, y = d;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = Lower(format[i]);
        if (c == 'd' && d == std::string_view::npos) d = i;
        if (c == 'm' && m == std::string_view::npos) m = i;
        if (c == 'y' && y == std::string_view::npos) y = i;
    }
    if (y < d && y < m) return 2;
    if (m < d) return 1;
    return 0;
}

// Any byte that is neither a digit nor a letter separates tokens and is dropped.
bool Tokenize(std::string_view text, std::vector<Token>& tokens) {
    for (size_t i = 0; i < text.size();) {
        if (IsDigit(text[i])) {
            Token t;
            t.number = true;
            while (i < text.size() && IsDigit(text[i])) {
                if (t.digits < 12) t.value = t.value * 10 + (text[i] - '0');
                ++t.digits;
                ++i;
            }
            // More than nine digits fail, which keeps the int conversions below in range.
            if (t.digits > 9) return false;
            tokens.push_back(t);
        } else if (IsWordChar(text[i])) {
            Token t;
            while (i < text.size() && IsWordChar(text[i])) t.word += text[i++];
            tokens.push_back(t);
        } else {
            ++i;
        }
    }
    return true;
}

// Loose reading ignores the format except for its day-month-year order. Words may only be AM/PM
// markers, "T", one month name and day names; any other word fails.
bool ReadLoose(std::string_view text, std::string_view format, const RegionalSettings& rs, ParseState& st) {
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens)) return false;
    int monthByName = 0;
    std::vector<Token> numbers;
    for (const Token& t : tokens) {
        if (t.number) {
            numbers.push_back(t);
            continue;
        }
        if (!rs.TimeAMString.empty() && SameText(t.word, rs.TimeAMString)) st.am = true;
        else if (!rs.TimePMString.empty() && SameText(t.word, rs.TimePMString)) st.pm = true;
        else if (SameText(t.word, "AM")) st.am = true;
        else if (SameText(t.word, "PM")) st.pm = true;
        else if (SameText(t.word, "T") && monthByName == 0) continue;  // ISO date-time separator
        else {
            // The first month name wins; a later one fails unless it is also a day name.
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m)
                if (SameText(t.word, rs.ShortMonthNames[m]) || SameText(t.word, rs.LongMonthNames[m])) found = m + 1;
            bool dayName = false;
            for (int d = 0; d < 7; ++d)
                if (SameText(t.word, rs.ShortDayNames[d]) || SameText(t.word, rs.LongDayNames[d])) dayName = true;
            if (found && monthByName == 0) monthByName = found;
            else if (!dayName) return false;
        }
    }

    size_t next = 0;
    size_t yearDigits = 4;
    // ISO spelling first: a four-digit leading number is a year whatever the format says.
    const bool iso = !numbers.empty() && numbers[0].digits == 4 && monthByName == 0;
    if (monthByName) {
        if (numbers.size() < 2) return false;
        st.month = monthByName;
        const Token& a = numbers[0];
        const Token& b = numbers[1];
        // With a month name, a four-digit first number or a year-first format makes it the year:
        // "2024 Mar 5" and "12 March 2024" both work.
        if (DateOrder(format) == 2 || a.digits == 4) {
            st.year = static_cast<int>(a.value), yearDigits = a.digits, st.day = static_cast<int>(b.value);
        } else {
            st.day = static_cast<int>(a.value), st.year = static_cast<int>(b.value), yearDigits = b.digits;
        }
        next = 2;
    } else {
        if (numbers.size() < 3) return false;
        // A leading four-digit number forces year-month-day, so "2024-03-05" reads correctly under
        // a d/m/y format.
        const int order = iso ? 2 : DateOrder(format);
        const int a = static_cast<int>(numbers[0].value), b = static_cast<int>(numbers[1].value),
                  c = static_cast<int>(numbers[2].value);
        if (order == 0) st.day = a, st.month = b, st.year = c, yearDigits = numbers[2].digits;
        else if (order == 1) st.month = a, st.day = b, st.year = c, yearDigits = numbers[2].digits;
        else st.year = a, st.month = b, st.day = c, yearDigits = numbers[0].digits;
        next = 3;
    }
    if (yearDigits <= 2) {
        const DateTimeParts now = DecodeDateTime(Now());
        // The window puts the year in the hundred years from current year minus the window: with
        // current year 2030 and window 50 the base is 1980, so 35 becomes 2035 and 85 becomes
        // 1985. Without a window the current century is used.
        if (rs.TwoDigitYearCenturyWindow > 0) {
            const int base = now.year - rs.TwoDigitYearCenturyWindow;
            st.year += base / 100 * 100;
            if (st.year < base) st.year += 100;
        } else {
            st.year += now.year / 100 * 100;
        }
    }

    const size_t timeCount = numbers.size() - next;
    // After the date come none, two (h, m), three (h, m, s) or four numbers; a lone hour or more
    // than four fails.
    if (timeCount > 4 || timeCount == 1) return false;
    if (timeCount >= 2) {
        st.hour = static_cast<int>(numbers[next].value);
        st.minute = static_cast<int>(numbers[next + 1].value);
    }
    if (timeCount >= 3) st.second = static_cast<int>(numbers[next + 2].value);
    // The fraction is scaled to three digits: "5" gives 500 ms and "1234" gives 123.
    if (timeCount == 4) {
        const Token& f = numbers[next + 3];
        int64_t v = f.value;
        size_t d = f.digits;
        while (d < 3) v *= 10, ++d;
        while (d > 3) v /= 10, --d;
        st.ms = static_cast<int>(v);
    }
    return true;
}

// The date-time of the fields read, or false when they name no valid date/time.
bool Compose(ParseState st, TDateTime& out) {
    if (st.am || st.pm) {
        if (st.hour < 1 || st.hour > 12) return false;
        // 12 AM becomes hour 0 and 12 PM stays 12; any hour outside 1..12 beside a marker fails.
        st.hour %= 12;
        if (st.pm) st.hour += 12;
    }
    if (!IsValidTime(st.hour, st.minute, st.second, st.ms)) return false;
    // The date fields are all or none: a date missing its year, for example, fails rather than
    // being filled in.
    const bool hasDate = st.year >= 0 || st.month >= 0 || st.day >= 0;
    if (hasDate) {
        if (st.year < 0 || st.month < 0 || st.day < 0) return false;
        if (!IsValidDate(st.year, st.month, st.day)) return false;
        out = EncodeDateTime({st.year, st.month, st.day, st.hour, st.minute, st.second, st.ms});
    } else {
        out = EncodeTime(st.hour, st.minute, st.second, st.ms);
    }
    return true;
}

} // namespace

bool TryStrToDateTime(std::string_view text, std::string_view format, TDateTime& out, const RegionalSettings& rs,
                      DateTimeReading reading) {
    ParseState st;
    if (reading == DateTimeReading::Loose) {
        if (!ReadLoose(text, format, rs, st)) return false;
    } else {
        const std::string_view s = TrimBlanks(text);
        size_t pos = 0;
        // The whole trimmed text must be used; trailing characters fail.
        if (!ParseInto(s, pos, format, st, rs, 0) || pos != s.size()) return false;
    }
    return Compose(st, out);
}

// Removes every byte at or below a space, control characters included, unlike TrimBlanks, which
// removes only spaces and tabs.
std::string Trim(std::string_view text) {
    size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= ' ') --e;
    return std::string(text.substr(b, e - b));
}

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string LowerCase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = Lower(c);
    return out;
}

// Compares byte by byte with ASCII case folding; strings of different byte length never match.
bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

} // namespace ws
