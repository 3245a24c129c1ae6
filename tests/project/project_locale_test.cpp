#include "project/project_locale.h"

#include <gtest/gtest.h>

namespace ws {
namespace {

TProjectLocale German() {
    TProjectLocale l;
    l.DecimalSeparator = ',';
    l.ThousandSeparator = '.';
    l.DateSeparator = '.';
    l.ShortDateFormat = "dd.mm.yyyy";
    l.LongTimeFormat = "hh:nn:ss";
    return l;
}

TProjectLocale American() {
    TProjectLocale l;
    l.DecimalSeparator = '.';
    l.DateSeparator = '/';
    l.ShortDateFormat = "M/d/yyyy";
    l.LongTimeFormat = "h:nn:ss AMPM";
    return l;
}

TEST(ProjectLocale, FormatsShortDateAndLongTime) {
    const TDateTime t = EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0);
    EXPECT_EQ(German().FormatDateTime(t), "01.06.2009 14:05:09");
}

TEST(ProjectLocale, ReadsBackWhatItWrites) {
    const TDateTime t = EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0);
    TProjectLocale l = German();
    TDateTime back = 0;
    ASSERT_TRUE(l.TryParseDateTime(l.FormatDateTime(t), back));
    EXPECT_NEAR(back, t, 1e-9);
}

TEST(ProjectLocale, DateOrderComesFromTheStoredFormat) {
    // 3 April vs 4 March: the same text, read by each locale's own order.
    TDateTime dmy = 0, mdy = 0;
    ASSERT_TRUE(German().TryParseDateTime("03.04.2010 10:00:00", dmy));
    ASSERT_TRUE(American().TryParseDateTime("03/04/2010 10:00:00 AM", mdy));
    EXPECT_DOUBLE_EQ(dmy, EncodeDate(2010, 4, 3) + EncodeTime(10, 0, 0, 0));
    EXPECT_DOUBLE_EQ(mdy, EncodeDate(2010, 3, 4) + EncodeTime(10, 0, 0, 0));
}

TEST(ProjectLocale, TwelveHourClock) {
    TDateTime t = 0;
    ASSERT_TRUE(American().TryParseDateTime("6/1/2009 2:05:09 PM", t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0));
    ASSERT_TRUE(American().TryParseDateTime("6/1/2009 12:00:00 AM", t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1));
}

TEST(ProjectLocale, IsoAndMonthNamesAndBadTexts) {
    TDateTime t = 0;
    ASSERT_TRUE(German().TryParseDateTime("2009-06-01 14:05:09", t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 9, 0));
    ASSERT_TRUE(German().TryParseDateTime("01-Jun-2009 14:05", t));
    EXPECT_DOUBLE_EQ(t, EncodeDate(2009, 6, 1) + EncodeTime(14, 5, 0, 0));
    for (const char* bad : {"", "hello", "31.02.2009 10:00:00", "01.06.2009 25:00:00", "01.06", "1.2.3.4.5.6.7.8"})
        EXPECT_FALSE(German().TryParseDateTime(bad, t)) << bad;
}

TEST(ProjectLocale, FloatsUseTheProjectSeparatorAndAcceptADot) {
    const TProjectLocale l = German();
    EXPECT_EQ(l.FormatFloat(40000.5), "40000,5");
    double v = 0;
    ASSERT_TRUE(l.TryParseFloat("40000,5", v));
    EXPECT_DOUBLE_EQ(v, 40000.5);
    ASSERT_TRUE(l.TryParseFloat("40000.25", v));
    EXPECT_DOUBLE_EQ(v, 40000.25);
    EXPECT_FALSE(l.TryParseFloat("abc", v));
}

} // namespace
} // namespace ws
