/*
 * Writes a project's regional settings as key/value lines and reads them back, and reads and
 * writes dates and numbers in a project's settings. Separator characters are held as single
 * Windows-1252 bytes and converted to and from UTF-8 only at the file's side. Name lists are
 * joined with single blanks and split back at runs of blanks. ReadProjectLocaleLine compares keys
 * with SameText and returns false for any key it does not know, so the caller can hand the line to
 * other readers.
 */
#include "project/project_locale.h"

#include "core/errors.h"
#include "core/text_codec.h"

namespace ws {

namespace {

// A separator byte (Windows-1252) as UTF-8 text.
std::string CharText(char c) { return Cp1252ToUtf8(std::string(1, c)); }

// Joins the names with one blank each. ReadNames splits at blanks, so a name that contains a blank
// comes back as two.
template <size_t N>
std::string NamesLine(const std::array<std::string, N>& names) {
    std::string s;
    for (size_t i = 0; i < N; ++i) {
        if (i) s += ' ';
        s += names[i];
    }
    return s;
}

// Fills entries from index 0 and stops after N names or at the end of the text. Entries past the
// last word keep their earlier values, and words beyond N are ignored. For example, "  Jan  Feb"
// with N = 12 sets names[0] = "Jan" and names[1] = "Feb" and leaves the other ten as they were.
template <size_t N>
void ReadNames(std::array<std::string, N>& names, const std::string& value) {
    size_t i = 0;
    for (size_t n = 0; n < N && i < value.size(); ++n) {
        while (i < value.size() && value[i] == ' ') ++i;
        const size_t start = i;
        while (i < value.size() && value[i] != ' ') ++i;
        // Only trailing blanks were left, so there is no further name.
        if (i > start) names[n] = value.substr(start, i - start);
        else break;
    }
}

} // namespace

RegionalSettings NewProjectLocale(const RegionalSettings& rs) {
    RegionalSettings l = rs;
    // A list separator equal to the decimal separator would make lists unreadable.
    l.ListSeparator = rs.DecimalSeparator == ',' ? ';' : ',';
    return l;
}

// Separators pass through CharText so that a byte above 127 becomes valid UTF-8 in the file.
std::vector<std::pair<std::string, std::string>> ProjectLocaleLines(const RegionalSettings& l) {
    return {
        {"LocaleThousandSeparator", CharText(l.ThousandSeparator)},
        {"LocaleDecimalSeparator", CharText(l.DecimalSeparator)},
        {"LocaleDateSeparator", CharText(l.DateSeparator)},
        {"LocaleTimeSeparator", CharText(l.TimeSeparator)},
        {"LocaleShortDateFormat", l.ShortDateFormat},
        {"LocaleLongDateFormat", l.LongDateFormat},
        {"LocaleShortTimeFormat", l.ShortTimeFormat},
        {"LocaleLongTimeFormat", l.LongTimeFormat},
        {"LocaleTimeAMString", l.TimeAMString},
        {"LocaleTimePMString", l.TimePMString},
        {"LocaleListSeparator", CharText(l.ListSeparator)},
        {"LocaleTwoDigitYearCenturyWindow", std::to_string(l.TwoDigitYearCenturyWindow)},
        {"LocaleShortMonthNames", NamesLine(l.ShortMonthNames)},
        {"LocaleLongMonthNames", NamesLine(l.LongMonthNames)},
        {"LocaleShortDayNames", NamesLine(l.ShortDayNames)},
        {"LocaleLongDayNames", NamesLine(l.LongDayNames)},
    };
}

bool ReadProjectLocaleLine(std::string_view key, const std::string& value, const std::string& line,
                           RegionalSettings& l) {
    auto is = [&](const char* k) { return SameText(key, k); };
    // Separators are single Windows-1252 characters (a no-break space, say), held as that byte.
    auto character = [&](char& target) {
        // An empty conversion leaves the target unchanged; of a longer result only the first byte
        // is used.
        const std::string single = Utf8ToCp1252(value);
        if (!single.empty()) target = single[0];
    };
    if (is("LocaleThousandSeparator")) character(l.ThousandSeparator);
    else if (is("LocaleDecimalSeparator")) character(l.DecimalSeparator);
    else if (is("LocaleDateSeparator")) character(l.DateSeparator);
    else if (is("LocaleTimeSeparator")) character(l.TimeSeparator);
    else if (is("LocaleShortDateFormat")) l.ShortDateFormat = value;
    else if (is("LocaleLongDateFormat")) l.LongDateFormat = value;
    else if (is("LocaleShortTimeFormat")) l.ShortTimeFormat = value;
    else if (is("LocaleLongTimeFormat")) l.LongTimeFormat = value;
    else if (is("LocaleTimeAMString")) l.TimeAMString = value;
    else if (is("LocaleTimePMString")) l.TimePMString = value;
    else if (is("LocaleListSeparator")) character(l.ListSeparator);
    else if (is("LocaleTwoDigitYearCenturyWindow")) {
        int v = 0;
        // Blanks around the number are allowed. On a failure the whole line is named in the error,
        // not just the value.
        if (!TryStrToInt(Trim(value), v)) throw Error("Invalid value in project file line: " + line);
        l.TwoDigitYearCenturyWindow = v;
    } else if (is("LocaleShortMonthNames")) ReadNames(l.ShortMonthNames, value);
    else if (is("LocaleLongMonthNames")) ReadNames(l.LongMonthNames, value);
    else if (is("LocaleShortDayNames")) ReadNames(l.ShortDayNames, value);
    else if (is("LocaleLongDayNames")) ReadNames(l.LongDayNames, value);
    else return false;
    return true;
}

std::string FormatProjectDateTime(TDateTime t, const RegionalSettings& locale) {
    return FormatDateTime("ddddd tt", t, locale);
}

bool TryParseProjectDateTime(std::string_view text, const RegionalSettings& locale, TDateTime& out) {
    // The short date format supplies only the order of day, month and year; the loose reading
    // accepts the time after it.
    return TryStrToDateTime(text, locale.ShortDateFormat, out, locale, DateTimeReading::Loose);
}

bool TryParseProjectFloat(std::string_view text, const RegionalSettings& locale, double& out) {
    // The three separators are tried in order, and the first reading that succeeds sets out.
    return TryStrToFloat(text, locale.DecimalSeparator, out) || TryStrToFloat(text, '.', out) ||
           TryStrToFloat(text, ',', out);
}

} // namespace ws
