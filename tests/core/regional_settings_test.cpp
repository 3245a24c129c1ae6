/*
 * Tests for the helpers that format and parse dates, times and numbers under a RegionalSettings
 * record. The record supplies the separators, the month and day names, the AM/PM markers, the date
 * order and the two-digit year window. German and Iso wrap the fixture records, and a
 * default-constructed record uses '.' as its decimal separator and a day-first date with '.'
 * separators. Dates are TDateTime values built with EncodeDate and EncodeTime, and results are
 * compared either as text or as those values. The parsers have an exact reading that follows the
 * format field by field and a loose reading that accepts the usual spellings around it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/regional_settings.h"
#include "support/regional_fixture.h"

using namespace ws;

namespace {
// Each call returns a fresh record by value, so a test may change one without affecting another.
RegionalSettings German() { return test::GermanRegional(); }
RegionalSettings Iso() { return test::IsoRegional(); }
} // namespace

TEST(FormatDateTime, FormatStrings) {
    // 2021-03-07 (a Sunday) 14:05:09.042
    const TDateTime t = EncodeDateTime({2021, 3, 7, 14, 5, 9, 42});
    const RegionalSettings rs;
    struct Case {
        const char* format;
        const char* expected;
    } cases[] = {
        {"dd.mm.yyyy hh:nn:ss", "07.03.2021 14:05:09"},
        {"yyyy-mm-dd", "2021-03-07"},
        {"hh:nn:ss.zzz", "14:05:09.042"},
        {"d.m.yy", "7.3.21"},
        {"hh:mm", "14:05"},  // m right after h is the minute
        {"ddd dddd mmm mmmm", "Sun Sunday Mar March"},
        {"h:nn am/pm", "2:05 pm"},
        {"h:nn AM/PM", "2:05 PM"},
        {"\"Day\" d", "Day 7"},
        {"'q'yyyy", "q2021"},
        {"c", "07.03.2021 14:05:09"},
    };
    // Text in double or single quotes is copied literally, am/pm switches to a 12-hour hour and
    // copies the marker's letter case, and c is the short date followed by the long time.
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, t, rs), c.expected) << c.format;
}

TEST(FormatDateTime, SeparatorsComeFromTheRecord) {
    const TDateTime t = EncodeDateTime({2021, 3, 7, 14, 5, 9, 0});
    // ddddd is the record's short date format, here year first with '-'.
    EXPECT_EQ(FormatDateTime("ddddd", t, Iso()), "2021-03-07");
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2021, 3, 7), Iso()), "2021-03-07");  // midnight shows no time
    RegionalSettings rs;
    rs.TimeSeparator = '.';
    // The ':' in the format stands for the record's time separator, so it prints as '.'.
    EXPECT_EQ(FormatDateTime("hh:nn", t, rs), "14.05");
}

TEST(FormatDateTime, RoundsToTheMillisecond) {
    // 23:59:59.9996 rounds up into the next day.
    const TDateTime t = EncodeDate(2020, 12, 31) + (86400.0 - 0.0004) / 86400.0;
    // The millisecond rounding carries through every field at once: seconds, minutes, hours, day,
    // month and year.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss.zzz", t), "2021-01-01 00:00:00.000");
}

TEST(FormatNumbers, FixedDecimalsRoundHalfAwayFromZeroOnTheDecimalForm) {
    const RegionalSettings dot;
    const RegionalSettings comma = German();
    // 0.125 and 2.5 are exact binary halves: they round away from zero, unlike printf's half-even.
    EXPECT_EQ(FormatFixed(0.125, 2, dot), "0.13");
    EXPECT_EQ(FormatFixed(2.5, 0, dot), "3");
    EXPECT_EQ(FormatFixed(-2.5, 0, dot), "-3");
    // 1.005 is 1.00499999999999989... in binary: it rounds down.
    EXPECT_EQ(FormatFixed(1.005, 2, dot), "1.00");
    EXPECT_EQ(FormatFixed(9.995, 2, dot), "9.99");  // 9.99499999999999957...
    // 99.96 to one decimal carries into a new digit before the separator.
    EXPECT_EQ(FormatFixed(99.96, 1, dot), "100.0");
    EXPECT_EQ(FormatFixed(-0.001, 2, dot), "0.00");  // no "-0.00"
    EXPECT_EQ(FormatFixed(1234.5, 1, comma), "1234,5");
    // FormatNumber groups thousands with the record's separator, while FormatFixed gives none.
    EXPECT_EQ(FormatNumber(1234567.891, 2, comma), "1.234.567,89");
    // Large values print all their integer digits rather than an exponent form.
    EXPECT_EQ(FormatFixed(1e20, 0, dot), "100000000000000000000");
    EXPECT_EQ(FormatFixed(std::nan(""), 2, dot), "NAN");
}

TEST(FormatNumbers, Patterns) {
    const RegionalSettings dot;
    // No decimal places: 12.5 rounds half away from zero to 13.
    EXPECT_EQ(FormatFloat("###0", 12.5, dot), "13");
    EXPECT_EQ(FormatFloat("###0.00", 3.14159, dot), "3.14");
    EXPECT_EQ(FormatFloat("###0.00", 0.5, dot), "0.50");
    // 0.## shows up to two decimals, drops trailing zeros, and drops the separator too when none
    // remain.
    EXPECT_EQ(FormatFloat("0.##", 2.5, dot), "2.5");
    EXPECT_EQ(FormatFloat("0.##", 2.0, dot), "2");
    // #,##0.0 groups with ',' under the default record, and -1234567.25 rounds away from zero to
    // -1,234,567.3.
    EXPECT_EQ(FormatFloat("#,##0.0", -1234567.25, dot), "-1,234,567.3");
    EXPECT_EQ(FormatFloat("0.000", 1.0, German()), "1,000");
    EXPECT_EQ(FormatFloat("0 \"m\"", 7.0, dot), "7 m");
}

TEST(FormatNumbers, FloatToStrIsShortestGeneral) {
    const RegionalSettings dot;
    struct Case {
        double v;
        const char* text;
    } cases[] = {
        {0.0, "0"},        {1.5, "1.5"},         {-0.1, "-0.1"},      {100.0, "100"},
        {0.0001, "0.0001"}, {0.00001, "1E-5"},   {1.5e-7, "1.5E-7"},  {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},  {1.0 / 3.0, "0.333333333333333"},
    };
    // Plain notation is used from 0.0001 up to 15 integer digits, so 123456789012345 stays plain
    // while 1e15 switches to 1E15. The E form has no plus sign or leading zeros in the exponent,
    // and 1/3 shows 15 significant digits.
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.v, dot), c.text) << c.v;
    EXPECT_EQ(FloatToStr(2.25, German()), "2,25");
}

TEST(ParseNumbers, TryStrToFloat) {
    struct Case {
        const char* text;
        char sep;
        bool ok;
        double value;
    } cases[] = {
        {"1.5", '.', true, 1.5},      {" -2.25 ", '.', true, -2.25}, {"+3", '.', true, 3},
        {"1,5", ',', true, 1.5},      {"1.5", ',', false, 0},        {"1,5", '.', false, 0},
        {".5", '.', true, 0.5},       {"5.", '.', true, 5},          {"1e3", '.', true, 1000},
        {"2.5E-2", '.', true, 0.025}, {"", '.', false, 0},           {"-", '.', false, 0},
        {"1e", '.', false, 0},        {"1.2.3", '.', false, 0},      {"inf", '.', false, 0},
        {"nan", '.', false, 0},       {"1,000.5", '.', false, 0},    {"1e400", '.', false, 0},
        {"1e-400", '.', true, 0},     {"12abc", '.', false, 0},
    };
    // Only the given separator is accepted, and blanks at the ends are allowed. inf, nan and
    // grouped thousands are refused. The overflowing 1e400 is refused, while the underflowing
    // 1e-400 reads as 0.
    for (const auto& c : cases) {
        // v starts at -99, so a failed parse that wrote to it would show.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(c.text, c.sep, v), c.ok) << c.text;
        if (c.ok) EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        else EXPECT_EQ(v, -99) << "failed parse must leave the output alone: " << c.text;
    }
}

TEST(ParseNumbers, TryStrToInt) {
    int v = 0;
    EXPECT_TRUE(TryStrToInt(" 42 ", v));
    EXPECT_EQ(v, 42);
    EXPECT_TRUE(TryStrToInt("-7", v));
    EXPECT_EQ(v, -7);
    EXPECT_TRUE(TryStrToInt("$FF", v));
    EXPECT_EQ(v, 255);
    // $FFFFFFFF fills 32 bits and reads as the two's-complement value -1, while decimal 2147483648
    // is one past the int maximum and is refused.
    EXPECT_TRUE(TryStrToInt("$FFFFFFFF", v));
    EXPECT_EQ(v, -1);
    EXPECT_FALSE(TryStrToInt("2147483648", v));
    EXPECT_FALSE(TryStrToInt("1.0", v));
    EXPECT_FALSE(TryStrToInt("", v));
    EXPECT_FALSE(TryStrToInt("$", v));
}

TEST(ParseDateTime, ReadsTheFormatsItWrites) {
    const RegionalSettings rs;
    TDateTime t = 0;
    ASSERT_TRUE(TryStrToDateTime("07.03.2021 14:05:09", "dd.mm.yyyy hh:nn:ss", t, rs));
    EXPECT_EQ(FormatIsoMs(t), "2021-03-07T14:05:09.000");
    ASSERT_TRUE(TryStrToDateTime("2021-03-07", "yyyy-mm-dd", t, rs));
    EXPECT_EQ(t, EncodeDate(2021, 3, 7));
    ASSERT_TRUE(TryStrToDateTime("14:05:09.5", "hh:nn:ss.zzz", t, rs));
    // A time alone lands on day zero, which FormatIsoMs shows as 1899-12-30.
    EXPECT_EQ(FormatIsoMs(t), "1899-12-30T14:05:09.500");
    // '/' in the format stands for the record's date separator.
    ASSERT_TRUE(TryStrToDateTime("7.3.21", "d/m/yy", t, German()));
    EXPECT_EQ(t, EncodeDate(2021, 3, 7));
    // German's date separator is '.', so the '/' of the text does not match.
    EXPECT_FALSE(TryStrToDateTime("7/3/21", "d/m/yy", t, German()));
    // An impossible date, an hour of 25 and trailing text are each refused.
    EXPECT_FALSE(TryStrToDateTime("31.02.2021", "dd.mm.yyyy", t, rs));
    EXPECT_FALSE(TryStrToDateTime("07.03.2021 25:00", "dd.mm.yyyy hh:nn", t, rs));
    EXPECT_FALSE(TryStrToDateTime("07.03.2021x", "dd.mm.yyyy", t, rs));
}

// The loose reading: the usual spellings of a date and time around a format. Project files and the
// date fallback of XML charts read their dates this way.
class LooseDateTime : public test::RegionalFixture {
protected:
    static bool Read(std::string_view text, const RegionalSettings& rs, TDateTime& t) {
        // The loose reading is driven by the record's own short date format, so each record
        // decides the date order.
        return TryStrToDateTime(text, rs.ShortDateFormat, t, rs, DateTimeReading::Loose);
    }
};

TEST_F(LooseDateTime, ReadsBackWhatTheShortDateAndLongTimeWrite) {
    const RegionalSettings rs = German();
    const TDateTime t = EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0);
    // ddddd tt is the short date plus the long time; the assert fixes the text that the loose read
    // must take back.
    ASSERT_EQ(FormatDateTime("ddddd tt", t, rs), "01.06.2009 14:05:09");
    TDateTime back = 0;
    ASSERT_TRUE(Read("01.06.2009 14:05:09", rs, back));
    EXPECT_NEAR(back, t, 1e-9);
}

TEST_F(LooseDateTime, DateOrderComesFromTheFormat) {
    // 3 April vs 4 March: the same text, read by each record's own order.
    TDateTime dmy = 0, mdy = 0;
    ASSERT_TRUE(Read("03.04.2010 10:00:00", German(), dmy));
    // The American record also needs the AM marker on its time.
    ASSERT_TRUE(Read("03/04/2010 10:00:00 AM", test::AmericanRegional(), mdy));
    EXPECT_DOUBLE_EQ(dmy, EncodeDate(2010, 4, 3) + EncodeTime(10, 0, 0, 0));
    EXPECT_DOUBLE_EQ(mdy, EncodeDate(2010, 3, 4) + EncodeTime(10, 0, 0, 0));
}

TEST_F(LooseDateTime, TwelveHourClock) {
    TDateTime t = 0;
    ASSERT_TRUE(Read("6/1/2009 2:05:09 PM", test::AmericanRegional(), t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0));
    // 12:00:00 AM is hour 0, so the result equals the bare date.
    ASSERT_TRUE(Read("6/1/2009 12:00:00 AM", test::AmericanRegional(), t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1));
}

TEST_F(LooseDateTime, IsoAndMonthNamesAndBadTexts) {
    TDateTime t = 0;
    ASSERT_TRUE(Read("2009-06-01 14:05:09", German(), t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0));
    // Jun is taken from the record's short month names.
    ASSERT_TRUE(Read("01-Jun-2009 14:05", German(), t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 0, 0));
    // An empty text, plain words, 31 February, hour 25, a missing year and too many fields are all
    // refused.
    for (const char* bad : {"", "hello", "31.02.2009 10:00:00", "01.06.2009 25:00:00", "01.06", "1.2.3.4.5.6.7.8"})
        EXPECT_FALSE(Read(bad, German(), t)) << bad;
}

TEST_F(LooseDateTime, NamesAndMarkersComeFromTheRecord) {
    RegionalSettings rs = German();
    rs.ShortMonthNames[5] = "Juni";
    rs.TimePMString = "nachm";
    TDateTime t = 0;
    // The dot after the day, the changed month name and the changed PM marker all read, and 2:05
    // after noon becomes 14:05.
    ASSERT_TRUE(Read("1. Juni 2009 2:05 nachm", rs, t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 0, 0));
    EXPECT_FALSE(Read("1. Juni 2009", German(), t));  // not a month name of the default record
}

TEST_F(LooseDateTime, TwoDigitYearsFallInTheCenturyWindow) {
    // The window is counted back from the current year, so the expectations are too.
    const int year = DecodeDateTime(Now()).year;
    RegionalSettings rs = German();
    rs.TwoDigitYearCenturyWindow = 50;
    const int base = year - 50;
    const int yy = (base + 1) % 100;  // the year after the window's first lies in the same century as it
    const std::string text = "01.06." + std::string(yy < 10 ? "0" : "") + std::to_string(yy);
    TDateTime t = 0;
    ASSERT_TRUE(Read(text, rs, t));
    // For example, in 2025 the window starts in 1975, yy is 76, and 01.06.76 reads as 1976.
    EXPECT_EQ(DecodeDateTime(t).year, base + 1) << text;
    rs.TwoDigitYearCenturyWindow = 0;  // no window: this century
    ASSERT_TRUE(Read(text, rs, t));
    // With window 0 the current century is used: in 2025, 76 reads as 2076.
    EXPECT_EQ(DecodeDateTime(t).year, year / 100 * 100 + yy) << text;
}

// Each reading accepts what its callers accepted before: the exact reading a time alone and literal
// text, the loose one other separators, month names, ISO order and a different field count.
TEST_F(LooseDateTime, ExactAndLooseAcceptDifferentTexts) {
    const RegionalSettings rs = German();
    struct Case {
        const char* text;
        const char* format;
        bool exact, loose;
        TDateTime expected;  // when accepted (both readings agree when both accept)
    } cases[] = {
        {"01.06.2009 14:05:09", "dd.mm.yyyy hh:nn:ss", true, true, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0)},
        {"1.6.2009 14:05", "d.m.yyyy hh:nn", true, true, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 0, 0)},
        {"14:05", "hh:nn", true, false, EncodeTime(14, 5, 0, 0)},
        {"am 01.06.2009", "'am' dd.mm.yyyy", true, false, EncodeDate(2009, 6, 1)},
        {"01/06/2009 14:05:09", "dd.mm.yyyy hh:nn:ss", false, true, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0)},
        {"2009-06-01T14:05:09", "dd.mm.yyyy hh:nn:ss", false, true, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0)},
        {"Mon 01 Jun 2009", "dd.mm.yyyy", false, true, EncodeDate(2009, 6, 1)},
        {"01.06.2009 14:05", "dd.mm.yyyy hh:nn:ss", false, true, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 0, 0)},
        {"01.06.2009 14:05:09:250", "dd.mm.yyyy hh:nn:ss", false, true,
         EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 250)},
        {"01.06.2009 14", "dd.mm.yyyy hh", true, false, EncodeDate(2009, 6, 1) + EncodeTime(14, 0, 0, 0)},
    };
    // Each text is read both ways from t = -1, and the value is checked only for the readings that
    // accept.
    for (const Case& c : cases) {
        TDateTime t = -1;
        EXPECT_EQ(TryStrToDateTime(c.text, c.format, t, rs), c.exact) << c.text;
        if (c.exact) {
            EXPECT_DOUBLE_EQ(t, c.expected) << c.text;
        }
        t = -1;
        // The loose reading refuses a time alone, literal text and a bare hour. It takes '/' or
        // ISO dates against a dotted format, day and month names, and a missing seconds field. A
        // fourth time field reads as milliseconds, so 14:05:09:250 adds 250 ms.
        EXPECT_EQ(TryStrToDateTime(c.text, c.format, t, rs, DateTimeReading::Loose), c.loose) << c.text;
        if (c.loose) {
            EXPECT_DOUBLE_EQ(t, c.expected) << c.text;
        }
    }
}

TEST(TextHelpers, TrimCaseAndCompare) {
    // Trim removes tabs, blanks, CR and LF from both ends but keeps the inner blank.
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    // Only the ASCII letters change, and the bytes after them stay as they were.
    EXPECT_EQ(UpperCase("abc\xC3\xA4"), "ABC\xC3\xA4");
    EXPECT_TRUE(SameText("Placement", "PLACEMENT"));
    // SameText ignores letter case but still compares the full length.
    EXPECT_FALSE(SameText("Placement", "Placements"));
}
