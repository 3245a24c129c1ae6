/*
 * Tests the period-statistics filter. The first tests cover the names and codes of period types
 * and the start and next-start times of each period kind. They also cover the rounding used to
 * decide whether a point lies before, on or after a boundary. Most of the rest drive ComputeTable,
 * which walks ascending points through successive periods and gives one row per period start, with
 * 15 statistic columns. A fixture of five hand-worked points checks the boundary rule, empty
 * periods, interpolation and time weighting. The last test goes through ComputeTimeStatistics,
 * which turns one data series into 15 named series with their own units and decimals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/errors.h"
#include "model/signal_definition_manager.h"
#include "operations/time_statistics_filter.h"

using namespace ws;
using TP = TTimePeriodType;

namespace {

// Builds a time down to the millisecond; the defaults give midnight of the date.
TDateTime DT(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return EncodeDateTime({y, m, d, h, mi, s, ms});
}

// The tables compare these strings instead of raw doubles, so a failure prints a readable
// timestamp with milliseconds.
std::string Iso(TDateTime t) { return FormatIsoMs(t); }

// Column of one statistic in a table made with the time-averaging layout.
const std::vector<double>& Col(const TStatisticsTable& t, const char* name) {
    // Names() and Columns are parallel, so a name's index in one picks its column in the other; a
    // missing name throws, which fails the test instead of reading out of range.
    auto names = t.Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return t.Columns[i];
    throw std::runtime_error("no column");
}

std::vector<std::string> IsoTimes(const TStatisticsTable& t) {
    std::vector<std::string> out;
    for (double x : t.Times) out.push_back(Iso(x));
    return out;
}

} // namespace

// A value of 1 gives the bare singular name ("Day"), and tpWhole ignores the value. Legacy names
// match regardless of case, but only the listed spellings: "Weeks" and "Year" give tpNone. Code 10
// is the last one that maps (to tpWhole); 11 gives tpNone.
TEST(TTimeStatisticsFilter, PeriodNames) {
    EXPECT_EQ(TTimeStatisticsFilter::PeriodName(15, TP::tpMin), "15 Minutes");
    EXPECT_EQ(TTimeStatisticsFilter::PeriodName(1, TP::tpDay), "Day");
    EXPECT_EQ(TTimeStatisticsFilter::PeriodName(0, TP::tpWhole), "Whole");
    EXPECT_EQ(TTimeStatisticsFilter::PeriodName(3, TP::tpHour), "3 Hours");
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromLegacyName("MINS"), TP::tpMin);
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromLegacyName("hours"), TP::tpHour);
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromLegacyName("Days"), TP::tpDay);
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromLegacyName("week"), TP::tpWeek);
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromLegacyName("Month"), TP::tpMonth);
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromLegacyName("Weeks"), TP::tpNone);
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromLegacyName("Year"), TP::tpNone);
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromCode(10), TP::tpWhole);
    EXPECT_EQ(TTimeStatisticsFilter::PeriodTypeFromCode(11), TP::tpNone);
    // Checks only the membership of a two-element set.
    TTimePeriodTypeSet set{TP::tpMin, TP::tpPoint};
    EXPECT_TRUE(set.Contains(TP::tpPoint));
    EXPECT_FALSE(set.Contains(TP::tpWhole));
}

// 2024-01-17 is a Wednesday.
TEST(TTimeStatisticsFilter, PeriodBeginTable) {
    // For tpWeek, value is the first weekday counted from Monday = 0, so 2 is Wednesday, 5
    // Saturday and 6 Sunday. For every other kind it is the period length, counted in whole steps
    // from midnight, from the start of the year for months, or from a multiple of the value for
    // years.
    struct Case {
        TP type;
        int32_t value;
        TDateTime time, begin;
    } cases[] = {
        {TP::tpMin, 15, DT(2024, 1, 17, 10, 37, 12), DT(2024, 1, 17, 10, 30)},
        {TP::tpMin, 7, DT(2024, 1, 17, 0, 15), DT(2024, 1, 17, 0, 14)},   // multiples of 7 min from midnight
        {TP::tpHour, 5, DT(2024, 1, 17, 23, 59, 59), DT(2024, 1, 17, 20)}, // 0, 5, 10, 15, 20
        {TP::tpHour, 6, DT(2024, 1, 17, 6), DT(2024, 1, 17, 6)},           // exactly on a start
        {TP::tpSec, 10, DT(2024, 1, 17, 1, 2, 39, 500), DT(2024, 1, 17, 1, 2, 30)},
        {TP::tpDay, 3, DT(2024, 1, 17, 13), DT(2024, 1, 17)},
        {TP::tpWeek, 0, DT(2024, 1, 17, 13), DT(2024, 1, 15)},  // Monday first
        {TP::tpWeek, 2, DT(2024, 1, 17, 13), DT(2024, 1, 17)},  // Wednesday first, on a Wednesday
        {TP::tpWeek, 3, DT(2024, 1, 17, 13), DT(2024, 1, 11)},  // Thursday first: last week's Thursday
        {TP::tpWeek, 5, DT(2024, 1, 17, 13), DT(2024, 1, 13)},  // Saturday first
        {TP::tpWeek, 6, DT(2024, 1, 14, 8), DT(2024, 1, 14)},   // Sunday first, on a Sunday
        {TP::tpMonth, 1, DT(2024, 2, 29, 23), DT(2024, 2, 1)},
        {TP::tpMonth, 3, DT(2024, 5, 31), DT(2024, 4, 1)},
        {TP::tpMonth, 6, DT(2024, 6, 30), DT(2024, 1, 1)},
        {TP::tpMonth, 18, DT(2024, 12, 31), DT(2024, 1, 1)},
        {TP::tpYear, 5, DT(2023, 7, 4, 12), DT(2023, 1, 1)},
        {TP::tpWhole, 0, DT(2023, 7, 4, 12), DT(2023, 7, 4, 12)},
    };
    // Each case expects the latest period start at or before the time; tpWhole returns the time
    // itself.
    for (const auto& c : cases)
        EXPECT_EQ(Iso(TTimeStatisticsFilter::PeriodBegin(c.type, c.value, c.time)), Iso(c.begin))
            << TTimeStatisticsFilter::PeriodName(c.value, c.type) << " at " << Iso(c.time);
}

// The next start is computed from a period start; the value passed as last is what tpWhole
// returns, as one whole period reaches to the end.
TEST(TTimeStatisticsFilter, NextPeriodBeginTable) {
    const TDateTime last = DT(2030, 1, 1);
    struct Case {
        TP type;
        int32_t value;
        TDateTime start, next;
    } cases[] = {
        {TP::tpMin, 15, DT(2024, 1, 17, 23, 45), DT(2024, 1, 18)},
        {TP::tpMin, 7, DT(2024, 1, 17, 23, 55), DT(2024, 1, 18, 0, 2)}, // runs on across midnight
        {TP::tpHour, 6, DT(2024, 2, 28, 18), DT(2024, 2, 29)},
        {TP::tpDay, 2, DT(2024, 2, 28), DT(2024, 3, 1)},               // leap day inside
        {TP::tpDay, 2, DT(2023, 2, 28), DT(2023, 3, 2)},
        {TP::tpWeek, 4, DT(2024, 12, 27), DT(2025, 1, 3)},
        {TP::tpMonth, 1, DT(2024, 1, 1), DT(2024, 2, 1)},
        {TP::tpMonth, 1, DT(2024, 1, 31), DT(2024, 2, 29)},           // month end clamps to the leap day
        {TP::tpMonth, 1, DT(2023, 1, 31), DT(2023, 2, 28)},
        {TP::tpMonth, 3, DT(2023, 11, 1), DT(2024, 2, 1)},
        {TP::tpMonth, 18, DT(2024, 1, 1), DT(2025, 7, 1)},
        {TP::tpYear, 1, DT(2024, 1, 1), DT(2025, 1, 1)},
        {TP::tpYear, 2, DT(2024, 1, 1), DT(2026, 1, 1)},
        {TP::tpWhole, 0, DT(2024, 1, 1), last},
    };
    // The failure message names the period and the starting time, so the failing row of the table
    // can be found.
    for (const auto& c : cases)
        EXPECT_EQ(Iso(TTimeStatisticsFilter::NextPeriodBegin(c.type, c.value, last, c.start)), Iso(c.next))
            << TTimeStatisticsFilter::PeriodName(c.value, c.type) << " from " << Iso(c.start);
    // Minutes, hours and days step in whole milliseconds: 1440 one-minute steps land exactly on midnight.
    TDateTime t = DT(2024, 3, 1);
    for (int i = 0; i < 1440; ++i) t = TTimeStatisticsFilter::NextPeriodBegin(TP::tpMin, 1, last, t);
    // EXPECT_EQ with no tolerance: any drift from summing fractions of a day would fail here.
    EXPECT_EQ(t, DT(2024, 3, 2));
}

// One 1e-5 day is 864 ms. The cases show that a point 300 ms before noon counts as On, but a point
// 100 ms before midnight is still Before, so a change of day is decided before any rounding.
TEST(TTimeStatisticsFilter, BoundaryComparisonRoundsToHundredThousandthOfADay) {
    using R = TTimeStatisticsFilter::BoundaryRelation;
    const TDateTime b = DT(2024, 1, 18);
    const TDateTime noon = DT(2024, 1, 18, 12);
    struct Case {
        TDateTime point, boundary;
        R rel;
    } cases[] = {
        {DT(2024, 1, 18, 0, 0, 0, 300), b, R::On},          // 0.3 s rounds to the same 1e-5 day
        {DT(2024, 1, 18, 0, 0, 0, 500), b, R::After},       // 0.5 s = 0.58e-5 day rounds up
        {DT(2024, 1, 17, 23, 59, 59, 900), b, R::Before},   // previous day is always before
        {DT(2024, 1, 19), b, R::After},
        {DT(2024, 1, 18, 11, 59, 59, 700), noon, R::On},    // within the rounding before noon
        {DT(2024, 1, 18, 11, 59, 58), noon, R::Before},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TTimeStatisticsFilter::CompareToBoundary(c.point, c.boundary), c.rel) << Iso(c.point);
}

// Worked by hand, days D = 2024-01-10:
//   D 06:00 = 1, D 18:00 = 3, D+1 00:00 = 5 (on the boundary), D+1 12:00 = 7, D+3 06:00 = 2.
// Interpolation at D+2 between (D+1 12:00, 7) and (D+3 06:00, 2): 7 - 5 * 0.5/1.75 = 39/7;
// at D+3: 7 - 5 * 1.5/1.75 = 19/7.
class WalkExample : public ::testing::Test {
protected:
    // Five points, ascending in time, with no point on 12 Jan 2024, so that day stays empty.
    std::vector<SignalPoint> pts;
    void SetUp() override {
        const TDateTime d = DT(2024, 1, 10);
        pts = {MakePoint(1, 1, d + 0.25), MakePoint(2, 3, d + 0.75), MakePoint(3, 5, d + 1.0),
               MakePoint(4, 7, d + 1.5), MakePoint(5, 2, d + 3.25)};
    }
    // Daily periods of length 1. The three switches choose whether boundary values are
    // interpolated, whether empty days get a row and whether means are weighted by time.
    TStatisticsTable Run(bool interpolate, bool showEmpty, bool weighted = false) {
        TPeriodStatisticsOptions o;
        o.PeriodType = TP::tpDay;
        o.PeriodValue = 1;
        o.Interpolate = interpolate;
        o.ShowEmptyPeriods = showEmpty;
        o.TimeWeighted = weighted;
        return TTimeStatisticsFilter::ComputeTable(pts, o);
    }
};

// Without interpolation the D+1 00:00 point (value 5) starts day 2 instead of closing day 1. Day 1
// is then {1, 3}, day 2 is {5, 7}, 12 Jan has no row and 13 Jan is {2}.
TEST_F(WalkExample, BoundaryPointOpensTheNextPeriodAndEveryPointCountsOnce) {
    auto t = Run(false, false);
    EXPECT_EQ(IsoTimes(t), (std::vector<std::string>{"2024-01-10T00:00:00.000", "2024-01-11T00:00:00.000",
                                                    "2024-01-13T00:00:00.000"}));
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{2, 2, 1}));
    EXPECT_EQ(Col(t, "Mean"), (std::vector<double>{2, 6, 2}));
    EXPECT_EQ(Col(t, "Max"), (std::vector<double>{3, 7, 2}));
    EXPECT_EQ(Col(t, "Min"), (std::vector<double>{1, 5, 2}));
    // Every table from the time-averaging layout has 15 statistic columns, whatever the options.
    EXPECT_EQ(t.Columns.size(), 15u);
}

// The empty 12 Jan gets its own row between 11 and 13 Jan, with 0 in every column, the point count
// included.
TEST_F(WalkExample, EmptyPeriodShownAsZerosOnlyWhenAsked) {
    auto t = Run(false, true);
    ASSERT_EQ(t.Times.size(), 4u);
    EXPECT_EQ(Iso(t.Times[2]), "2024-01-12T00:00:00.000");
    for (const auto& col : t.Columns) EXPECT_EQ(col[2], 0.0);
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{2, 2, 0, 1}));
}

TEST_F(WalkExample, InterpolationGivesEmptyPeriodsTheirBoundaryValues) {
    auto t = Run(true, false);
    ASSERT_EQ(t.Times.size(), 4u);
    // The counts include the boundary values. Day 1 also takes the 00:00 point of D+1 as its
    // closing value. 12 Jan, which has no point of its own, gets two values, one interpolated at
    // each end.
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{3, 3, 2, 2}));
    const auto& mean = Col(t, "Mean");
    EXPECT_DOUBLE_EQ(mean[0], 3);                           // 1, 3 and the boundary value 5
    EXPECT_NEAR(mean[1], (5 + 7 + 39.0 / 7) / 3, 1e-14);     // 5 (on the boundary), 7, 39/7
    EXPECT_NEAR(mean[2], (39.0 / 7 + 19.0 / 7) / 2, 1e-14);  // only the two interpolated boundaries
    EXPECT_NEAR(mean[3], (19.0 / 7 + 2) / 2, 1e-14);         // 19/7 and the last point, once
}

// The trapezoid mean is taken only over the part of the day that the points span, not over all 24
// hours.
TEST_F(WalkExample, TimeWeightedMeanOverPartlyCoveredPeriods) {
    auto t = Run(false, false, true);
    const auto& mean = Col(t, "Mean");
    // Day 1: (1+3)/2 over half a day covered by 06:00..18:00 -> 2 (not 1, the integral over a whole day).
    EXPECT_DOUBLE_EQ(mean[0], 2);
    // Total is the integral in value times days: a mean of 2 over the half day from 06:00 to 18:00
    // gives 1.0.
    EXPECT_DOUBLE_EQ(Col(t, "Total")[0], 1.0);
    // Day 2 covers only 00:00 to 12:00, with values 5 and 7, so its trapezoid mean is 6.
    EXPECT_DOUBLE_EQ(mean[1], 6);
    EXPECT_DOUBLE_EQ(mean[2], 2); // one point: its own value
}

// A constant value must come out exactly, with EXPECT_EQ and a standard deviation of 0, both with
// and without interpolation, although the points cover only part of the day.
TEST(TTimeStatisticsFilter, ConstantSignalAveragesToItselfOverAPartlyCoveredPeriod) {
    std::vector<SignalPoint> pts;
    const TDateTime d = DT(2023, 5, 1);
    // The 30 points are 0.01 day (14.4 minutes) apart, from 12:00 to 12:00 + 0.29 day, about
    // 18:57.
    for (int i = 0; i < 30; ++i) pts.push_back(MakePoint(i + 1, 4.2, d + 0.5 + i * 0.01)); // 12:00 .. 18:57
    for (bool interpolate : {false, true}) {
        TPeriodStatisticsOptions o;
        o.PeriodType = TP::tpDay;
        o.TimeWeighted = true;
        o.Interpolate = interpolate;
        auto t = TTimeStatisticsFilter::ComputeTable(pts, o);
        ASSERT_EQ(t.Times.size(), 1u);
        EXPECT_EQ(Col(t, "Mean")[0], 4.2) << interpolate;
        EXPECT_EQ(Col(t, "Std. dev.")[0], 0.0);
    }
}

TEST(TTimeStatisticsFilter, MonthlyPeriodsFollowMonthEndsAndLeapYears) {
    std::vector<SignalPoint> pts;
    // Daily points at noon from 15 Jan to 15 Mar 2024: 17 in January, 29 in the leap February and
    // 15 in March, 61 in all.
    for (TDateTime t = DT(2024, 1, 15, 12); t <= DT(2024, 3, 15, 12); t += 1) pts.push_back(MakePoint(0, 1, t));
    // Then 28 points for February 2023. They come earlier in time than the first block, which is
    // why the two blocks are run separately below.
    for (TDateTime t = DT(2023, 2, 1, 12); t <= DT(2023, 2, 28, 12); t += 1) pts.push_back(MakePoint(0, 1, t));
    // Two separate recordings would not be ascending; run them one by one.
    std::vector<SignalPoint> y2024(pts.begin(), pts.begin() + 61), y2023(pts.begin() + 61, pts.end());
    TPeriodStatisticsOptions o;
    o.PeriodType = TP::tpMonth;
    auto t = TTimeStatisticsFilter::ComputeTable(y2024, o);
    EXPECT_EQ(IsoTimes(t), (std::vector<std::string>{"2024-01-01T00:00:00.000", "2024-02-01T00:00:00.000",
                                                    "2024-03-01T00:00:00.000"}));
    // Each point falls into its own calendar month, and the leap February holds 29 points.
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{17, 29, 15}));
    t = TTimeStatisticsFilter::ComputeTable(y2023, o);
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{28}));
    // Energy scales to the period length: 29 days of value 1 -> 29 * 86400 value x s in February 2024.
    t = TTimeStatisticsFilter::ComputeTable(y2024, o);
    EXPECT_NEAR(Col(t, "Energy")[1], 29 * 86400.0, 1e-6);
}

// The 14 days run Mon 1 to Sun 14 Jan 2024 at 09:00. With Sunday first (6), the week of 31 Dec
// holds 1 to 6 Jan (6 points), then 7 to 13 Jan (7) and 14 Jan (1). With Saturday first (5), the
// counts are 5, 7 and 2.
TEST(TTimeStatisticsFilter, WeeksStartOnTheChosenWeekday) {
    std::vector<SignalPoint> pts;
    for (int i = 0; i < 14; ++i) pts.push_back(MakePoint(i + 1, i, DT(2024, 1, 1, 9) + i)); // Mon 1 .. Sun 14
    struct Case {
        int32_t first;
        std::vector<std::string> starts;
        std::vector<double> counts;
    } cases[] = {
        {0, {"2024-01-01T00:00:00.000", "2024-01-08T00:00:00.000"}, {7, 7}},
        {6, {"2023-12-31T00:00:00.000", "2024-01-07T00:00:00.000", "2024-01-14T00:00:00.000"}, {6, 7, 1}},
        {5, {"2023-12-30T00:00:00.000", "2024-01-06T00:00:00.000", "2024-01-13T00:00:00.000"}, {5, 7, 2}},
    };
    for (const auto& c : cases) {
        TPeriodStatisticsOptions o;
        o.PeriodType = TP::tpWeek;
        o.PeriodValue = c.first;
        auto t = TTimeStatisticsFilter::ComputeTable(pts, o);
        EXPECT_EQ(IsoTimes(t), c.starts) << c.first;
        EXPECT_EQ(Col(t, "Points"), c.counts) << c.first;
    }
}

// A tpPoint period counts points, not time. The points here are one hour apart, and each block is
// stamped with the time of its first point.
TEST(TTimeStatisticsFilter, PointBlocksAndLeftovers) {
    std::vector<SignalPoint> pts;
    for (int i = 0; i < 101; ++i) pts.push_back(MakePoint(i + 1, i, 45000.0 + i / 24.0));
    TPeriodStatisticsOptions o;
    o.PeriodType = TP::tpPoint;
    o.PeriodValue = 50;
    std::vector<SignalPoint> hundred(pts.begin(), pts.begin() + 100);
    auto t = TTimeStatisticsFilter::ComputeTable(hundred, o);
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{50, 50}));
    EXPECT_EQ(t.Times, (std::vector<double>{pts[0].Time, pts[50].Time}));
    // The means of the values 0 to 49 and 50 to 99.
    EXPECT_EQ(Col(t, "Mean"), (std::vector<double>{24.5, 74.5}));
    t = TTimeStatisticsFilter::ComputeTable(pts, o);
    // The 101st point makes a last block of one point instead of being dropped.
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{50, 50, 1}));
    // Time weighting over a block divides by the block's own span, not a zero span.
    o.TimeWeighted = true;
    t = TTimeStatisticsFilter::ComputeTable(hundred, o);
    // The values rise evenly with time inside a block, so the trapezoid mean over points 0 to 49
    // is (0 + 49) / 2 = 24.5, the same as the plain mean.
    EXPECT_NEAR(Col(t, "Mean")[0], 24.5, 1e-9);
    o.PeriodValue = 0; // taken as 1
    // With a block size of 1, three points give three blocks of one point each.
    t = TTimeStatisticsFilter::ComputeTable(std::span(pts).first(3), o);
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{1, 1, 1}));
}

// tpWhole makes one row, stamped with the first point's time; its mean is (2 + 4 + 9) / 3 = 5.
TEST(TTimeStatisticsFilter, WholeAndSinglePoint) {
    std::vector<SignalPoint> pts{MakePoint(1, 2, 45000.1), MakePoint(2, 4, 45003.7), MakePoint(3, 9, 45010.0)};
    TPeriodStatisticsOptions o;
    o.PeriodType = TP::tpWhole;
    auto t = TTimeStatisticsFilter::ComputeTable(pts, o);
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{3}));
    EXPECT_EQ(Col(t, "Mean"), (std::vector<double>{5}));
    EXPECT_EQ(t.Times, (std::vector<double>{45000.1}));
    for (TP type : {TP::tpWhole, TP::tpDay, TP::tpPoint}) {
        for (bool interpolate : {false, true}) {
            o.PeriodType = type;
            o.Interpolate = interpolate;
            // A single point gives one row with its own value for every period type, with or
            // without interpolation.
            t = TTimeStatisticsFilter::ComputeTable(std::span(pts).first(1), o);
            EXPECT_EQ(Col(t, "Points"), (std::vector<double>{1})) << int(type) << interpolate;
            EXPECT_EQ(Col(t, "Mean"), (std::vector<double>{2}));
        }
    }
    // An empty input gives an empty table, not an error.
    t = TTimeStatisticsFilter::ComputeTable(std::span<const SignalPoint>(), o);
    EXPECT_TRUE(t.Times.empty());
}

// About 1000 days of one-minute periods (over 1.4 million) lie between the second and third
// points, but with empty periods hidden, only the two minutes that hold points become rows.
TEST(TTimeStatisticsFilter, LongGapsAreSteppedOverQuickly) {
    // One-minute periods across a gap of 1000 days: only the two occupied minutes give results.
    std::vector<SignalPoint> pts{MakePoint(1, 1, DT(2020, 1, 1, 0, 0, 10)), MakePoint(2, 2, DT(2020, 1, 1, 0, 0, 40)),
                                 MakePoint(3, 5, DT(2022, 9, 27, 13, 5, 30))};
    TPeriodStatisticsOptions o;
    o.PeriodType = TP::tpMin;
    auto t = TTimeStatisticsFilter::ComputeTable(pts, o);
    EXPECT_EQ(IsoTimes(t), (std::vector<std::string>{"2020-01-01T00:00:00.000", "2022-09-27T13:05:00.000"}));
    EXPECT_EQ(Col(t, "Points"), (std::vector<double>{2, 1}));
    // Shown empty periods that would be millions are refused up front instead of filling memory.
    o.ShowEmptyPeriods = true;
    // Moving the last point to 2035 stretches the gap to about 15 years of minutes; with
    // ShowEmptyPeriods set, ComputeTable is expected to throw Error.
    pts[2].Time = DT(2035, 1, 1);
    EXPECT_THROW(TTimeStatisticsFilter::ComputeTable(pts, o), Error);
}

// NaN, infinity, 1e12 days and -1e9 days are each placed between two valid points, for three
// period types. The try/catch checks the exact message and records a failure if nothing is thrown.
TEST(TTimeStatisticsFilter, InvalidTimesAreRejected) {
    const double bad[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e12,
                          -1e9};
    for (double b : bad) {
        for (TP type : {TP::tpDay, TP::tpPoint, TP::tpWhole}) {
            std::vector<SignalPoint> pts{MakePoint(1, 1, 45000), MakePoint(2, 2, b), MakePoint(3, 3, 45001)};
            TPeriodStatisticsOptions o;
            o.PeriodType = type;
            try {
                TTimeStatisticsFilter::ComputeTable(pts, o);
                ADD_FAILURE() << "no error for " << b;
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(), "Invalid time in signal");
            }
        }
    }
}

// 500 points 0.013 day (about 19 minutes) apart span about 6.5 days, so 6-hour periods give over
// 20 rows. The times-and-values overload must match the point overload column for column.
TEST(TTimeStatisticsFilter, SplitArraysGiveTheSameAsPoints) {
    std::vector<SignalPoint> pts;
    std::vector<double> times, values;
    for (int i = 0; i < 500; ++i) {
        double t = 45000.0 + i * 0.013, v = std::sin(i * 0.1) * 10;
        pts.push_back(MakePoint(i + 1, v, t));
        times.push_back(t);
        values.push_back(v);
    }
    TPeriodStatisticsOptions o;
    o.PeriodType = TP::tpHour;
    o.PeriodValue = 6;
    o.Interpolate = true;
    o.TimeWeighted = true;
    auto a = TTimeStatisticsFilter::ComputeTable(pts, o);
    auto b = TTimeStatisticsFilter::ComputeTable(times, values, o);
    EXPECT_EQ(a.Times, b.Times);
    EXPECT_EQ(a.Columns, b.Columns);
    EXPECT_GT(a.Times.size(), 20u);
    // Arrays of unequal length (500 times, 3 values) are refused with ERangeError.
    EXPECT_THROW(TTimeStatisticsFilter::ComputeTable(times, std::span(values).first(3), o), ERangeError);
}

TEST(TTimeStatisticsFilter, ComputeTimeStatisticsFillsFifteenNamedSeries) {
    tSignalDefinitionManager& catalogue = SignalDefinitionManager();
    SignalUnitPtr celsius = catalogue.FindOrCreateUnit("Temperature", "Celsius", false, std::nullopt, std::nullopt);
    ASSERT_NE(celsius, nullptr);
    // The source series has unit Celsius, decimals 1, source "R-17" and first tag 7; the checks
    // below expect these to be carried into the statistic series.
    auto source = NewDataSeries(nullptr, 0, celsius, 1, "Water", "R-17", 7, 3);
    const TDateTime d = DT(2024, 1, 10);
    // Day 1: 1, 2, 2, 3 (mean 2, mode 2); day 2: 10.
    for (auto [v, t] : {std::pair{1.0, 0.1}, {2.0, 0.2}, {2.0, 0.3}, {3.0, 0.4}, {10.0, 1.5}})
        source->AddPoint(source->GetCount() + 1, v, d + t);
    TStatisticsInput input;
    input.Series = source;
    input.PeriodType = TP::tpDay;
    DataSeriesListPtr list = TTimeStatisticsFilter::ComputeTimeStatistics(input);
    ASSERT_EQ(list->GetCount(), 15);
    std::vector<std::string> names;
    for (int i = 0; i < 15; ++i) names.push_back(list->GetItem(i)->GetName());
    // The statistics always come in this fixed order, which the series list keeps.
    EXPECT_EQ(names, (std::vector<std::string>{"Max", "Min", "Middle", "Mean", "Median", "Range", "Total", "Std. dev.",
                                               "RSD", "Points", "Energy", "Kurtosis", "Skewness", "Mode", "Variance"}));
    auto item = [&](const char* name) {
        for (int i = 0; i < 15; ++i)
            if (list->GetItem(i)->GetName() == name) return list->GetItem(i);
        return DataSeriesPtr();
    };
    // Units and decimals per series.
    EXPECT_EQ(item("Max")->GetUnit(), celsius);
    // Max keeps the source's 1 decimal, while Mean, Median, Middle and RSD use 2.
    EXPECT_EQ(item("Max")->GetDecimals(), 1);
    EXPECT_EQ(item("Mean")->GetDecimals(), 2);
    EXPECT_EQ(item("Median")->GetDecimals(), 2);
    EXPECT_EQ(item("Middle")->GetDecimals(), 2);
    EXPECT_EQ(item("RSD")->GetDecimals(), 2);
    EXPECT_EQ(item("RSD")->GetUnit(), catalogue.PercentUnit());
    EXPECT_EQ(item("Points")->GetUnit(), catalogue.PointCountUnit());
    EXPECT_EQ(item("Points")->GetDecimals(), 0);
    EXPECT_EQ(item("Kurtosis")->GetUnit(), catalogue.NoUnit());
    EXPECT_EQ(item("Skewness")->GetUnit(), catalogue.NoUnit());
    // Energy is in the source unit times seconds, and Variance in the square of the source unit.
    EXPECT_EQ(item("Energy")->GetUnit(), catalogue.ProductUnit(celsius, catalogue.SecondUnit()));
    EXPECT_EQ(item("Variance")->GetUnit(), catalogue.ProductUnit(celsius, celsius));
    EXPECT_EQ(item("Max")->GetSource(), "R-17");
    EXPECT_EQ(item("Max")->GetTag1(), 7);
    // The first tag, 7, is written to both tags.
    EXPECT_EQ(item("Max")->GetTag2(), 7);
    // Values: one point per day at the period's start, numbered from 1.
    auto points = item("Points");
    ASSERT_EQ(points->GetCount(), 2);
    // Rows are stamped at the start of each day, D and D + 1, and numbered 1 and 2.
    EXPECT_EQ(points->GetTime(0), d);
    EXPECT_EQ(points->GetTime(1), d + 1);
    EXPECT_EQ(points->GetNumber(1), 2);
    EXPECT_EQ(points->GetValue(0), 4);
    EXPECT_EQ(item("Mode")->GetValue(0), 2);
    EXPECT_EQ(item("Mean")->GetValue(1), 10);
    EXPECT_EQ(item("Range")->GetValue(0), 2);
    // The deviations of 1, 2, 2, 3 from the mean 2 are -1, 0, 0, 1, so the variance divided by n
    // is 2 / 4 = 0.5. RSD is then sqrt(0.5) / 2 * 100, about 35.36 percent.
    EXPECT_DOUBLE_EQ(item("RSD")->GetValue(0), std::sqrt(0.5) / 2 * 100);

    input.Series = nullptr;
    // Without an input series, ComputeTimeStatistics throws Error.
    EXPECT_THROW(TTimeStatisticsFilter::ComputeTimeStatistics(input), Error);
}
