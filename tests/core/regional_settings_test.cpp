#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/regional_settings.h"

using namespace ws;

namespace {
RegionalSettings German() {
    RegionalSettings rs;
    rs.DecimalSeparator = ',';
    rs.ThousandSeparator = '.';
    rs.DateSeparator = '.';
    rs.TimeSeparator = ':';
    rs.ShortDateFormat = "dd/mm/yyyy";
    rs.LongTimeFormat = "hh:nn:ss";
    return rs;
}
RegionalSettings Iso() {
    RegionalSettings rs;
    rs.DateSeparator = '-';
    rs.ShortDateFormat = "yyyy/mm/dd";
    return rs;
}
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
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, t, rs), c.expected) << c.format;
}

TEST(FormatDateTime, SeparatorsComeFromTheRecord) {
    const TDateTime t = EncodeDateTime({2021, 3, 7, 14, 5, 9, 0});
    EXPECT_EQ(FormatDateTime("ddddd", t, Iso()), "2021-03-07");
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2021, 3, 7), Iso()), "2021-03-07");  // midnight shows no time
    RegionalSettings rs;
    rs.TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("hh:nn", t, rs), "14.05");
}

TEST(FormatDateTime, RoundsToTheMillisecond) {
    // 23:59:59.9996 rounds up into the next day.
    const TDateTime t = EncodeDate(2020, 12, 31) + (86400.0 - 0.0004) / 86400.0;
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
    EXPECT_EQ(FormatFixed(99.96, 1, dot), "100.0");
    EXPECT_EQ(FormatFixed(-0.001, 2, dot), "0.00");  // no "-0.00"
    EXPECT_EQ(FormatFixed(1234.5, 1, comma), "1234,5");
    EXPECT_EQ(FormatNumber(1234567.891, 2, comma), "1.234.567,89");
    EXPECT_EQ(FormatFixed(1e20, 0, dot), "100000000000000000000");
    EXPECT_EQ(FormatFixed(std::nan(""), 2, dot), "NAN");
}

TEST(FormatNumbers, Patterns) {
    const RegionalSettings dot;
    EXPECT_EQ(FormatFloat("###0", 12.5, dot), "13");
    EXPECT_EQ(FormatFloat("###0.00", 3.14159, dot), "3.14");
    EXPECT_EQ(FormatFloat("###0.00", 0.5, dot), "0.50");
    EXPECT_EQ(FormatFloat("0.##", 2.5, dot), "2.5");
    EXPECT_EQ(FormatFloat("0.##", 2.0, dot), "2");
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
    for (const auto& c : cases) {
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
    EXPECT_EQ(FormatIsoMs(t), "1899-12-30T14:05:09.500");
    // '/' in the format stands for the record's date separator.
    ASSERT_TRUE(TryStrToDateTime("7.3.21", "d/m/yy", t, German()));
    EXPECT_EQ(t, EncodeDate(2021, 3, 7));
    EXPECT_FALSE(TryStrToDateTime("7/3/21", "d/m/yy", t, German()));
    EXPECT_FALSE(TryStrToDateTime("31.02.2021", "dd.mm.yyyy", t, rs));
    EXPECT_FALSE(TryStrToDateTime("07.03.2021 25:00", "dd.mm.yyyy hh:nn", t, rs));
    EXPECT_FALSE(TryStrToDateTime("07.03.2021x", "dd.mm.yyyy", t, rs));
}

TEST(TextHelpers, TrimCaseAndCompare) {
    EXPECT_EQ(Trim("\t a b \r\n"), "a b");
    EXPECT_EQ(UpperCase("abc\xC3\xA4"), "ABC\xC3\xA4");
    EXPECT_TRUE(SameText("Placement", "PLACEMENT"));
    EXPECT_FALSE(SameText("Placement", "Placements"));
}
