#include "import/dat_line_parser.h"

#include <charconv>
#include <cmath>

namespace ws {

namespace {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads 1..maxDigits digits at s[pos]; advances pos.
inline bool ReadDigits(std::string_view s, size_t& pos, int maxDigits, int& value, int& digits) {
    value = 0;
    digits = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
        if (digits == maxDigits) return false;
        value = value * 10 + (s[pos] - '0');
        ++digits;
        ++pos;
    }
    return digits > 0;
}

// Exact powers of ten: a double holds 10^0 .. 10^22 without rounding.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

} // namespace

std::string_view TrimField(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
    return s.substr(b, e - b);
}

bool ParseDatInt(std::string_view s, int32_t& out) {
    size_t i = 0;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    if (i == s.size()) return false;
    int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (!IsDigit(s[i])) return false;
        v = v * 10 + (s[i] - '0');
        if (v > 2147483648LL) return false;
    }
    if (neg) v = -v;
    if (v > 2147483647LL) return false;
    out = static_cast<int32_t>(v);
    return true;
}

bool ParseDatNumber(std::string_view s, char decimalSeparator, double& out) {
    if (s.empty()) return false;
    const char other = decimalSeparator == '.' ? ',' : '.';
    size_t i = 0;
    bool neg = false;
    if (s[0] == '-' || s[0] == '+') {
        neg = s[0] == '-';
        i = 1;
    }
    // Fast path: up to 15 significant digits and no exponent give an exact integer mantissa and an
    // exact power of ten, so one division is correctly rounded.
    uint64_t mantissa = 0;
    int digits = 0, fracDigits = 0;
    bool seenSep = false, simple = true;
    for (size_t k = i; k < s.size(); ++k) {
        const char c = s[k];
        if (IsDigit(c)) {
            if (digits < 15 && fracDigits < 22) {
                mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
                if (mantissa != 0) ++digits;
                if (seenSep) ++fracDigits;
            } else {
                simple = false;
                break;
            }
        } else if (c == decimalSeparator && !seenSep) {
            seenSep = true;
        } else {
            simple = false;
            break;
        }
    }
    if (simple) {
        // At least one digit: "-", "." and "-." are not numbers.
        const size_t body = s.size() - i - (seenSep ? 1 : 0);
        if (body == 0) return false;
        double v = static_cast<double>(mantissa);
        if (fracDigits > 0) v /= kPow10[fracDigits];
        out = neg ? -v : v;
        return true;
    }
    // General path: copy with the separator turned into '.', reject anything from_chars would
    // accept that we do not (inf, nan, hex, a second sign).
    char buf[128];
    if (s.size() - i >= sizeof(buf)) return false;
    size_t n = 0;
    bool anyDigit = false;
    for (size_t k = i; k < s.size(); ++k) {
        char c = s[k];
        if (c == other) return false;
        if (c == decimalSeparator) c = '.';
        else if (IsDigit(c)) anyDigit = true;
        else if (c != 'e' && c != 'E' && c != '+' && c != '-') return false;
        buf[n++] = c;
    }
    if (!anyDigit || buf[0] == 'e' || buf[0] == 'E' || buf[0] == '+' || buf[0] == '-') return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(buf, buf + n, v, std::chars_format::general);
    if (ec != std::errc() || ptr != buf + n || !std::isfinite(v)) return false;
    out = neg ? -v : v;
    return true;
}

bool ParseDatDate(std::string_view s, const DatTimeFormat& f, int64_t& day) {
    size_t pos = 0;
    int a, b, y, da, db, dy;
    if (!ReadDigits(s, pos, 2, a, da)) return false;
    if (pos >= s.size() || s[pos] != f.DateSeparator) return false;
    ++pos;
    if (!ReadDigits(s, pos, 2, b, db)) return false;
    if (pos >= s.size() || s[pos] != f.DateSeparator) return false;
    ++pos;
    if (!ReadDigits(s, pos, 4, y, dy)) return false;
    if (pos != s.size()) return false;
    if (dy <= 2) y += y < 50 ? 2000 : 1900;
    // A header without a date order gives a format with no day or month letters, which reads
    // month first.
    const int d = f.DateOrder == 0 ? a : b;
    const int m = f.DateOrder == 0 ? b : a;
    if (!IsValidDate(y, m, d)) return false;
    day = DaysFromCivil(y, m, d);
    return true;
}

bool ParseDatTime(std::string_view s, const DatTimeFormat& f, double& dayFraction) {
    size_t pos = 0;
    int h, m, sec = 0, nd;
    if (!ReadDigits(s, pos, 2, h, nd)) return false;
    if (pos >= s.size() || s[pos] != f.TimeSeparator) return false;
    ++pos;
    if (!ReadDigits(s, pos, 2, m, nd)) return false;
    int64_t nanos = 0;
    if (pos < s.size()) {
        if (s[pos] != f.TimeSeparator) return false;
        ++pos;
        if (!ReadDigits(s, pos, 2, sec, nd)) return false;
        if (pos < s.size()) {
            if (s[pos] != f.DecimalSeparator) return false;
            ++pos;
            int frac = 0, fd = 0;
            if (!ReadDigits(s, pos, 9, frac, fd) || pos != s.size()) return false;
            static constexpr int64_t scale[] = {0,       100000000, 10000000, 1000000, 100000,
                                                10000,   1000,      100,      10,      1};
            nanos = static_cast<int64_t>(frac) * scale[fd];
        }
    }
    if (h > 23 || m > 59 || sec > 59) return false;
    const int64_t total = ((static_cast<int64_t>(h) * 60 + m) * 60 + sec) * 1000000000LL + nanos;
    // Exact numerator and denominator: the same double as EncodeTime for whole milliseconds.
    dayFraction = static_cast<double>(total) / 86400.0e9;
    return true;
}

bool ParseDatDateTime(std::string_view s, const DatTimeFormat& f, TDateTime& out) {
    size_t blank = s.find(' ');
    int64_t day;
    if (blank == std::string_view::npos) {
        if (!ParseDatDate(s, f, day)) return false;
        out = static_cast<double>(day);
        return true;
    }
    if (!ParseDatDate(s.substr(0, blank), f, day)) return false;
    size_t t = blank;
    while (t < s.size() && s[t] == ' ') ++t;
    double frac;
    if (!ParseDatTime(s.substr(t), f, frac)) return false;
    out = CombineDateTime(day, frac);
    return true;
}

bool MicrosecondSuffix(std::string_view s, const DatTimeFormat& f, int32_t& microseconds, size_t& timeLength) {
    const size_t n = s.size();
    if (n < 5 || !IsDigit(s[n - 1]) || !IsDigit(s[n - 2]) || !IsDigit(s[n - 3])) return false;
    // Last decimal separator at or before the third-last character.
    size_t dec = std::string_view::npos;
    for (size_t k = n - 3 + 1; k-- > 0;)
        if (s[k] == f.DecimalSeparator) {
            dec = k;
            break;
        }
    const size_t thou = s.rfind(f.ThousandSeparator);
    if (dec == std::string_view::npos || thou == std::string_view::npos || thou != dec + 4) return false;
    // The three digits after the separator must be the end of the text; anything else is not a time.
    if (thou + 4 != n) return false;
    microseconds = (s[n - 3] - '0') * 100 + (s[n - 2] - '0') * 10 + (s[n - 1] - '0');
    timeLength = thou;
    return true;
}

} // namespace ws
