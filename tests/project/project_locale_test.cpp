/*
 * Tests the project file's date and number spellings and its locale lines. FormatProjectDateTime
 * writes a short date and long time under the given settings, and TryParseProjectDateTime reads
 * that text back in the same settings' order. TryParseProjectFloat accepts the settings' decimal
 * separator and also a dot. NewProjectLocale derives a new project's settings from the program's.
 * ProjectLocaleLines gives 16 key and value pairs, and ReadProjectLocaleLine reads one back,
 * returning false for a key that is not a locale key and throwing Error on a bad value.
 */
#include "project/project_locale.h"

#include <gtest/gtest.h>

#include "core/errors.h"
#include "support/regional_fixture.h"

namespace ws {
namespace {

// The loose reading itself is tested with the core's record (tests/core/regional_settings_test.cpp);
// these tests cover what the project file adds: its date and number spellings and its locale lines.
class ProjectLocale : public test::RegionalFixture {};

TEST_F(ProjectLocale, FormatsShortDateAndLongTime) {
    const TDateTime t = EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0);
    EXPECT_EQ(FormatProjectDateTime(t, test::GermanRegional()), "01.06.2009 14:05:09");
    // The American settings drop leading zeros and use a 12-hour clock with PM.
    EXPECT_EQ(FormatProjectDateTime(t, test::AmericanRegional()), "6/1/2009 2:05:09 PM");
}

TEST_F(ProjectLocale, ReadsBackWhatItWrites) {
    const TDateTime t = EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0);
    for (const RegionalSettings& l : {test::GermanRegional(), test::AmericanRegional(), test::IsoRegional()}) {
        TDateTime back = 0;
        ASSERT_TRUE(TryParseProjectDateTime(FormatProjectDateTime(t, l), l, back)) << FormatProjectDateTime(t, l);
        // A tolerance of 1e-9 days, well under a millisecond, allows for rounding in the date
        // arithmetic.
        EXPECT_NEAR(back, t, 1e-9);
    }
}

TEST_F(ProjectLocale, DateOrderComesFromTheStoredFormat) {
    // 3 April vs 4 March: the same text, read by each locale's own order.
    TDateTime dmy = 0, mdy = 0;
    ASSERT_TRUE(TryParseProjectDateTime("03.04.2010 10:00:00", test::GermanRegional(), dmy));
    ASSERT_TRUE(TryParseProjectDateTime("03/04/2010 10:00:00 AM", test::AmericanRegional(), mdy));
    EXPECT_DOUBLE_EQ(dmy, EncodeDate(2010, 4, 3) + EncodeTime(10, 0, 0, 0));
    // The same digits give 3 April under German settings and 4 March under American ones.
    EXPECT_DOUBLE_EQ(mdy, EncodeDate(2010, 3, 4) + EncodeTime(10, 0, 0, 0));
}

TEST_F(ProjectLocale, FloatsUseTheProjectSeparatorAndAcceptADot) {
    const RegionalSettings l = test::GermanRegional();
    EXPECT_EQ(FloatToStr(40000.5, l), "40000,5");
    double v = 0;
    ASSERT_TRUE(TryParseProjectFloat("40000,5", l, v));
    EXPECT_DOUBLE_EQ(v, 40000.5);
    // A dot is read as a decimal point even though the German separator is a comma.
    ASSERT_TRUE(TryParseProjectFloat("40000.25", l, v));
    EXPECT_DOUBLE_EQ(v, 40000.25);
    EXPECT_FALSE(TryParseProjectFloat("abc", l, v));
}

TEST_F(ProjectLocale, ANewProjectTakesTheProgramSettingsWithAListSeparatorOfItsOwn) {
    const RegionalSettings german = NewProjectLocale(test::GermanRegional());
    EXPECT_EQ(german.ListSeparator, ';');
    // The short date format becomes dd/mm/yyyy, not the German dd.mm.yyyy.
    EXPECT_EQ(german.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_EQ(german.DecimalSeparator, ',');
    // The American settings get "," as the list separator.
    EXPECT_EQ(NewProjectLocale(test::AmericanRegional()).ListSeparator, ',');
}

TEST_F(ProjectLocale, LocaleLinesRoundTrip) {
    RegionalSettings written = test::AmericanRegional();
    written.ThousandSeparator = '\xA0';  // a no-break space: one Windows-1252 byte, UTF-8 in the file
    written.TwoDigitYearCenturyWindow = 30;
    written.ShortMonthNames[0] = "Jan.";
    written.TimeAMString = "vorm";
    const auto lines = ProjectLocaleLines(written);
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0].first, "LocaleThousandSeparator");
    // The no-break space comes out as the two UTF-8 bytes C2 A0.
    EXPECT_EQ(lines[0].second, "\xC2\xA0");
    EXPECT_EQ(lines[15].first, "LocaleLongDayNames");
    EXPECT_EQ(lines[15].second, "Sunday Monday Tuesday Wednesday Thursday Friday Saturday");

    RegionalSettings read = test::GermanRegional();
    for (const auto& [key, value] : lines) EXPECT_TRUE(ReadProjectLocaleLine(key, value, key + " " + value, read)) << key;
    // After reading every line into German settings, writing them again gives the same 16 pairs,
    // so each field was carried over.
    EXPECT_EQ(ProjectLocaleLines(read), lines);
    EXPECT_EQ(read.ThousandSeparator, '\xA0');

    // A key that is not a locale key returns false and leaves the settings alone.
    EXPECT_FALSE(ReadProjectLocaleLine("Name", "x", "Name x", read));
    // A known key with a non-numeric value throws Error instead of returning false.
    EXPECT_THROW(ReadProjectLocaleLine("LocaleTwoDigitYearCenturyWindow", "many", "line", read), Error);
}

} // namespace
} // namespace ws
