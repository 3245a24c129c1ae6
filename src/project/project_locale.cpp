#include "project/project_locale.h"

#include <cctype>
#include <vector>

namespace ws {

TProjectLocale TProjectLocale::FromRegional(const RegionalSettings& rs) {
    TProjectLocale l;
    l.ThousandSeparator = rs.ThousandSeparator;
    l.DecimalSeparator = rs.DecimalSeparator;
    l.DateSeparator = rs.DateSeparator;
    l.TimeSeparator = rs.TimeSeparator;
    l.ShortDateFormat = rs.ShortDateFormat;
    l.LongTimeFormat = rs.LongTimeFormat;
    // A list separator equal to the decimal separator would make lists unreadable.
    l.ListSeparator = rs.DecimalSeparator == ',' ? ';' : ',';
    return l;
}

RegionalSettings TProjectLocale::ToRegional() const {
    RegionalSettings rs;
    rs.DecimalSeparator = DecimalSeparator;
    rs.ThousandSeparator = ThousandSeparator;
    rs.DateSeparator = DateSeparator;
    rs.TimeSeparator = TimeSeparator;
    rs.ShortDateFormat = ShortDateFormat;
    rs.LongTimeFormat = LongTimeFormat;
    return rs;
}

std::string TProjectLocale::FormatDateTime(TDateTime t) const {
    return ws::FormatDateTime("ddddd tt", t, ToRegional());
}

namespace {

struct Token {
    bool number = false;
    int64_t value = 0;
    size_t digits = 0;
    std::string word;
};

// Order of day, month and year in a short date format: 0 d-m-y, 1 m-d-y, 2 y-m-d.
int DateOrder(std::string_view format) {
    size_t d = std::string_view::npos, m = d, y = d;
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        if (c == 'd' && d == std::string_view::npos) d = i;
        if (c == 'm' && m == std::string_view::npos) m = i;
        if (c == 'y' && y == std::string_view::npos) y = i;
    }
    if (y < d && y < m) return 2;
    if (m < d) return 1;
    return 0;
}

} // namespace

bool TProjectLocale::TryParseDateTime(std::string_view text, TDateTime& out) const {
    std::vector<Token> tokens;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c)) {
            Token t;
            t.number = true;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) {
                if (t.digits < 12) t.value = t.value * 10 + (text[i] - '0');
                ++t.digits;
                ++i;
            }
            if (t.digits > 9) return false;
            tokens.push_back(t);
        } else if (std::isalpha(c) || c >= 0x80) {
            Token t;
            while (i < text.size() && (std::isalpha(static_cast<unsigned char>(text[i])) ||
                                       static_cast<unsigned char>(text[i]) >= 0x80))
                t.word += text[i++];
            tokens.push_back(t);
        } else {
            ++i;
        }
    }
    bool am = false, pm = false;
    int monthByName = 0;
    std::vector<Token> numbers;
    for (const Token& t : tokens) {
        if (t.number) {
            numbers.push_back(t);
            continue;
        }
        if (!TimeAMString.empty() && SameText(t.word, TimeAMString)) am = true;
        else if (!TimePMString.empty() && SameText(t.word, TimePMString)) pm = true;
        else if (SameText(t.word, "AM")) am = true;
        else if (SameText(t.word, "PM")) pm = true;
        else if (SameText(t.word, "T") && monthByName == 0) continue;  // ISO date-time separator
        else {
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m)
                if (SameText(t.word, ShortMonthNames[m]) || SameText(t.word, LongMonthNames[m])) found = m + 1;
            bool dayName = false;
            for (int d = 0; d < 7; ++d)
                if (SameText(t.word, ShortDayNames[d]) || SameText(t.word, LongDayNames[d])) dayName = true;
            if (found && monthByName == 0) monthByName = found;
            else if (!dayName) return false;
        }
    }

    int year = 0, month = 0, day = 0;
    size_t next = 0;
    size_t yearDigits = 4;
    // ISO spelling first: a four-digit leading number is a year whatever the locale says.
    const bool iso = !numbers.empty() && numbers[0].digits == 4 && monthByName == 0;
    if (monthByName) {
        if (numbers.size() < 2) return false;
        month = monthByName;
        const int order = DateOrder(ShortDateFormat);
        const Token& a = numbers[0];
        const Token& b = numbers[1];
        if (order == 2 || a.digits == 4) {
            year = static_cast<int>(a.value), yearDigits = a.digits, day = static_cast<int>(b.value);
        } else {
            day = static_cast<int>(a.value), year = static_cast<int>(b.value), yearDigits = b.digits;
        }
        next = 2;
    } else {
        if (numbers.size() < 3) return false;
        const int order = iso ? 2 : DateOrder(ShortDateFormat);
        const int64_t a = numbers[0].value, b = numbers[1].value, c = numbers[2].value;
        if (order == 0) day = int(a), month = int(b), year = int(c), yearDigits = numbers[2].digits;
        else if (order == 1) month = int(a), day = int(b), year = int(c), yearDigits = numbers[2].digits;
        else year = int(a), month = int(b), day = int(c), yearDigits = numbers[0].digits;
        next = 3;
    }
    if (yearDigits <= 2) {
        // Two-digit years fall in the window of years ending this year + (100 - window).
        const DateTimeParts now = DecodeDateTime(Now());
        if (TwoDigitYearCenturyWindow > 0) {
            const int base = now.year - TwoDigitYearCenturyWindow;
            year += base / 100 * 100;
            if (year < base) year += 100;
        } else {
            year += now.year / 100 * 100;
        }
    }
    if (!IsValidDate(year, month, day)) return false;

    int hour = 0, minute = 0, second = 0, ms = 0;
    const size_t timeCount = numbers.size() - next;
    if (timeCount > 4 || timeCount == 1) return false;
    if (timeCount >= 2) {
        hour = static_cast<int>(numbers[next].value);
        minute = static_cast<int>(numbers[next + 1].value);
    }
    if (timeCount >= 3) second = static_cast<int>(numbers[next + 2].value);
    if (timeCount == 4) {
        const Token& f = numbers[next + 3];
        int64_t v = f.value;
        size_t d = f.digits;
        while (d < 3) v *= 10, ++d;
        while (d > 3) v /= 10, --d;
        ms = static_cast<int>(v);
    }
    if (am || pm) {
        if (hour < 1 || hour > 12) return false;
        if (am && hour == 12) hour = 0;
        if (pm && hour < 12) hour += 12;
    }
    if (!IsValidTime(hour, minute, second, ms)) return false;
    const TDateTime date = EncodeDate(year, month, day);
    const TDateTime time = EncodeTime(hour, minute, second, ms);
    out = date >= 0 ? date + time : date - time;
    return true;
}

std::string TProjectLocale::FormatFloat(double value) const {
    RegionalSettings rs = ToRegional();
    return FloatToStr(value, rs);
}

bool TProjectLocale::TryParseFloat(std::string_view text, double& out) const {
    return TryStrToFloat(text, DecimalSeparator, out) || TryStrToFloat(text, '.', out) ||
           TryStrToFloat(text, ',', out);
}

} // namespace ws
