/*
 * Table-driven unit tests of the DAT line parsing functions: integers, numbers under the file's
 * decimal separator, dates in each date order, times with fractions, date and time in one field,
 * the microsecond suffix rule and field trimming. Each row gives the input text, whether parsing
 * must succeed and the expected result. The output variable is preset to a sentinel and is checked
 * only when success is expected. Expected days and times come from DaysFromCivil, EncodeDate and
 * EncodeTime, so the parser must agree with those encoders exactly.
 */
#include "import/dat_line_parser.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <string>

namespace ws {
namespace {

TEST(DatLineParser, Integers) {
    struct Row {
        const char* text;
        bool ok;
        int32_t value;
    };
    // The exact edges of int32_t are accepted and one past the top is refused, as is a 20-digit
    // overflow. A leading plus is allowed, but a sign alone, a leading blank, trailing text, a
    // decimal point and an exponent are all refused.
    const Row rows[] = {
        {"0", true, 0},           {"17", true, 17},        {"-5", true, -5},        {"+5", true, 5},
        {"2147483647", true, 2147483647}, {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0},
        {"12_", false, 0},        {"", false, 0},          {"-", false, 0},         {"1.0", false, 0},
        {" 1", false, 0},         {"1e3", false, 0},
    };
    for (const Row& r : rows) {
        // 123 is a sentinel that shows a success did write the value; after a failure v is not
        // looked at.
        int32_t v = 123;
        EXPECT_EQ(ParseDatInt(r.text, v), r.ok) << r.text;
        if (r.ok) EXPECT_EQ(v, r.value) << r.text;
    }
}

TEST(DatLineParser, NumbersFollowTheFileSeparator) {
    struct Row {
        const char* text;
        char sep;
        bool ok;
        double value;
    };
    // The separator passed in decides: "10.52" fails under ',' and "10,52" under '.'. A separator
    // with digits on only one side (".5", "7.") and exponents are accepted. Words such as nan and
    // inf, overflow to infinity (1e999), hex, doubled signs, a second separator and a bare
    // exponent are refused.
    const Row rows[] = {
        {"10.52", '.', true, 10.52}, {"-3.1", '.', true, -3.1},    {"+2", '.', true, 2.0},
        {".5", '.', true, 0.5},      {"7.", '.', true, 7.0},       {"1e3", '.', true, 1000.0},
        {"1.5E-2", '.', true, 0.015}, {"10,52", ',', true, 10.52}, {"10.52", ',', false, 0},
        {"10,52", '.', false, 0},    {"nan", '.', false, 0},       {"inf", '.', false, 0},
        {"-inf", '.', false, 0},     {"1e999", '.', false, 0},     {"", '.', false, 0},
        {"-", '.', false, 0},        {".", '.', false, 0},         {"1.2.3", '.', false, 0},
        {"--1", '.', false, 0},      {"0x10", '.', false, 0},      {"12a", '.', false, 0},
        {"1e", '.', false, 0},       {"e5", '.', false, 0},
    };
    for (const Row& r : rows) {
        double v = -999;
        EXPECT_EQ(ParseDatNumber(r.text, r.sep, v), r.ok) << r.text;
        if (r.ok) EXPECT_EQ(v, r.value) << r.text;
    }
}

// The fast path must round exactly as a correctly rounding parser does; std::from_chars is the peer.
TEST(DatLineParser, NumbersRoundLikeFromChars) {
    // A fixed seed makes the 200000 cases the same on every run, so a failure can be reproduced.
    std::mt19937_64 rng(42);
    for (int i = 0; i < 200000; ++i) {
        char text[64];
        const int decimals = static_cast<int>(rng() % 8);
        // At most 999999999 / 1000, so below one million. With up to 7 decimals that is at most 13
        // significant digits, within the 15 the fast path covers.
        const double scale = static_cast<double>(rng() % 1000000000ULL) / 1000.0;
        const int n = std::snprintf(text, sizeof text, "%s%.*f", rng() % 2 ? "-" : "", decimals, scale);
        double mine = 0, peer = 0;
        // The length from snprintf is passed, so the parser sees exactly the printed text.
        ASSERT_TRUE(ParseDatNumber(std::string_view(text, static_cast<size_t>(n)), '.', mine)) << text;
        std::from_chars(text, text + n, peer);
        ASSERT_EQ(mine, peer) << text;
    }
    // Beyond 15 significant digits the general path takes over.
    double v = 0;
    // Twenty significant digits, compared with the compiler's own conversion of the same literal.
    ASSERT_TRUE(ParseDatNumber("0.12345678901234567890", '.', v));
    EXPECT_EQ(v, 0.12345678901234567890);
    ASSERT_TRUE(ParseDatNumber("0.0000000000000000000000001", '.', v));
    EXPECT_EQ(v, 1e-25);
}

TEST(DatLineParser, DatesInEachOrder) {
    // Fields in the order these tests use them: date order (0 day first, 1 month first, 2 none),
    // date separator, time separator, decimal separator and thousands separator.
    DatTimeFormat dmy{0, '.', ':', '.', ','};
    DatTimeFormat mdy{1, '/', ':', '.', ','};
    DatTimeFormat none{2, '.', ':', '.', ','};
    struct Row {
        const char* text;
        const DatTimeFormat* f;
        bool ok;
        int y, m, d;
    };
    // Two-digit years map "09" to 2009 and "75" to 1975. A month of 24, 31 February, the wrong
    // separator, two parts, a three-digit day, a five-digit year and trailing text are refused,
    // while the 2008 leap day is accepted.
    const Row rows[] = {
        {"01.06.2009", &dmy, true, 2009, 6, 1},  {"1.6.2009", &dmy, true, 2009, 6, 1},
        {"24.12.09", &dmy, true, 2009, 12, 24},  {"24.12.75", &dmy, true, 1975, 12, 24},
        {"12/24/2010", &mdy, true, 2010, 12, 24}, {"24/12/2010", &mdy, false, 0, 0, 0},
        // A header without a date order reads month first.
        {"06.01.2009", &none, true, 2009, 6, 1},
        {"31.02.2009", &dmy, false, 0, 0, 0},    {"29.02.2008", &dmy, true, 2008, 2, 29},
        {"01/06/2009", &dmy, false, 0, 0, 0},    {"01.06", &dmy, false, 0, 0, 0},
        {"001.06.2009", &dmy, false, 0, 0, 0},   {"01.06.20091", &dmy, false, 0, 0, 0},
        {"", &dmy, false, 0, 0, 0},              {"01.06.2009x", &dmy, false, 0, 0, 0},
    };
    for (const Row& r : rows) {
        int64_t day = -1;
        EXPECT_EQ(ParseDatDate(r.text, *r.f, day), r.ok) << r.text;
        if (r.ok) EXPECT_EQ(day, DaysFromCivil(r.y, r.m, r.d)) << r.text;
    }
}

TEST(DatLineParser, TimesAndFractions) {
    DatTimeFormat colon{0, '.', ':', '.', ','};
    DatTimeFormat dot{0, '.', '.', ',', '.'};
    double t = -1;
    // Results are fractions of a day, so noon is exactly 0.5.
    ASSERT_TRUE(ParseDatTime("12:00:00", colon, t));
    EXPECT_EQ(t, 0.5);
    ASSERT_TRUE(ParseDatTime("12:30", colon, t));
    EXPECT_EQ(t, EncodeTime(12, 30, 0, 0));
    // Whole milliseconds give the very double EncodeTime gives.
    ASSERT_TRUE(ParseDatTime("23:59:59.123", colon, t));
    EXPECT_EQ(t, EncodeTime(23, 59, 59, 123));
    // A fraction is a fraction of a second: ".5" is 500 ms, not 5 ms.
    ASSERT_TRUE(ParseDatTime("08:00:01.5", colon, t));
    EXPECT_EQ(t, EncodeTime(8, 0, 1, 500));
    // Here the time separator is '.' and the decimal separator ',', so ",25" is 250 ms.
    ASSERT_TRUE(ParseDatTime("08.00.01,25", dot, t));
    EXPECT_EQ(t, EncodeTime(8, 0, 1, 250));
    // Six fraction digits reach one microsecond, 1e-6 / 86400 of a day.
    ASSERT_TRUE(ParseDatTime("00:00:00.000001", colon, t));
    EXPECT_EQ(t, 1e-6 / 86400.0);
    // Hour 24, minute or second 60, a lone hour, dangling separators, four parts, ten fraction
    // digits, a wrong separator and letters are all refused.
    for (const char* bad : {"24:00:00", "12:60", "12:00:60", "12", "12:", "12:00:", "12:00:00.", "1:2:3:4",
                            "12:00:00.1234567890", "12-00-00", "ab:cd"})
        EXPECT_FALSE(ParseDatTime(bad, colon, t)) << bad;
}

TEST(DatLineParser, DateTimeInOneField) {
    DatTimeFormat f{0, '.', ':', '.', ','};
    TDateTime t = 0;
    ASSERT_TRUE(ParseDatDateTime("01.06.2009 12:00:10", f, t));
    EXPECT_EQ(t, EncodeDate(2009, 6, 1) + EncodeTime(12, 0, 10, 0));
    // Several blanks between date and time are accepted.
    ASSERT_TRUE(ParseDatDateTime("01.06.2009   12:00", f, t));
    EXPECT_EQ(t, EncodeDate(2009, 6, 1) + 0.5);
    ASSERT_TRUE(ParseDatDateTime("01.06.2009", f, t));
    EXPECT_EQ(t, EncodeDate(2009, 6, 1));
    // A time alone is refused, while a date alone gives midnight of that day.
    EXPECT_FALSE(ParseDatDateTime("12:00:00", f, t));
    EXPECT_FALSE(ParseDatDateTime("01.06.2009 noon", f, t));
    // Before the epoch the time of day counts away from zero, as EncodeDateTime does.
    ASSERT_TRUE(ParseDatDateTime("29.12.1899 06:00", f, t));
    // The day before is -1, and the quarter day is subtracted, giving -1.25 rather than -0.75.
    EXPECT_EQ(t, -1.25);
}

TEST(DatLineParser, MicrosecondSuffixRule) {
    DatTimeFormat f{0, '.', ':', '.', ','};
    int32_t us = -1;
    size_t len = 0;
    // The three digits after a thousands separator that stands three places after the decimal
    // separator are the microseconds. len is the length of the text before that separator.
    ASSERT_TRUE(MicrosecondSuffix("12:00:00.123,456", f, us, len));
    EXPECT_EQ(us, 456);
    EXPECT_EQ(len, 12u);  // "12:00:00.123"
    EXPECT_FALSE(MicrosecondSuffix("12:00:00.123", f, us, len));
    EXPECT_FALSE(MicrosecondSuffix("12:00:00.12,456", f, us, len));   // separators 3 apart
    EXPECT_FALSE(MicrosecondSuffix("12:00:00.123,45x", f, us, len));  // does not end in three digits
    EXPECT_FALSE(MicrosecondSuffix("12:00:00,456", f, us, len));      // no decimal separator
    // With a comma for both separators the backward search finds the thousands comma itself.
    DatTimeFormat comma{0, '.', ':', ',', ','};
    EXPECT_FALSE(MicrosecondSuffix("12:00:00,123,456", comma, us, len));
}

TEST(DatLineParser, TrimFieldRemovesBlanksAndControls) {
    // Blanks, tabs and the carriage return are stripped from both ends, and an inner blank stays.
    EXPECT_EQ(TrimField("  12 \r"), "12");
    EXPECT_EQ(TrimField("\t\t"), "");
    EXPECT_EQ(TrimField("a b"), "a b");
}

} // namespace
} // namespace ws
