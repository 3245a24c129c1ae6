/*
 * Checks the period unit helpers: the name of each code, the fallback to "Undefined" for codes
 * outside the table, the count-and-unit texts, and the parsing of textual unit names.
 */
#include <gtest/gtest.h>

#include "model/period_unit.h"

using namespace ws;

TEST(PeriodUnit, NamesAndTexts) {
    const char* names[] = {"Undefined", "MSecond", "Second", "Minute", "Hour", "Day",
                           "Week",      "Month",   "Year",   "Point",  "Whole"};
    for (int i = 0; i < PeriodUnitCount; ++i) EXPECT_EQ(PeriodUnitName(i), names[i]);
    // Code 11 is one past the last entry and -1 is below the first; both give "Undefined", just as
    // PeriodUnitFromCode(200) does below.
    EXPECT_EQ(PeriodUnitName(11), "Undefined");
    EXPECT_EQ(PeriodUnitName(-1), "Undefined");
    EXPECT_EQ(PeriodText(3, TPeriodUnit::Hour), "3 Hours");
    // A count of 1 or 0 gives the bare unit name; larger counts put the number first and use the
    // plural.
    EXPECT_EQ(PeriodText(1, TPeriodUnit::Hour), "Hour");
    EXPECT_EQ(PeriodText(0, TPeriodUnit::Day), "Day");
    EXPECT_EQ(PeriodText(15, TPeriodUnit::Minute), "15 Minutes");
    EXPECT_EQ(PeriodUnitFromCode(7), TPeriodUnit::Month);
    EXPECT_EQ(PeriodUnitFromCode(200), TPeriodUnit::Undefined);
}

TEST(PeriodUnit, LegacyNames) {
    struct Case {
        const char* text;
        TPeriodUnit unit;
    } cases[] = {{"Mins", TPeriodUnit::Minute}, {"HOURS", TPeriodUnit::Hour}, {"days", TPeriodUnit::Day},
                 {"Week", TPeriodUnit::Week},   {"month", TPeriodUnit::Month}, {"Minute", TPeriodUnit::Undefined},
                 {"Hour", TPeriodUnit::Undefined}, {"Weeks", TPeriodUnit::Undefined}, {"", TPeriodUnit::Undefined},
                 {" Days", TPeriodUnit::Undefined}};
    // Parsing ignores case and accepts the listed abbreviated or plural forms. The singulars
    // "Minute" and "Hour", the plural "Weeks", empty text and a leading space all give Undefined.
    for (const auto& c : cases) EXPECT_EQ(ParsePeriodUnitName(c.text), c.unit) << c.text;
}
