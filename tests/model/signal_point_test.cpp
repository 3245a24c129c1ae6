#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <vector>

#include "model/signal_point.h"

using namespace ws;

TEST(ArrayOfSignalPoint, GrowsByDoublingFromCapacityOne) {
    ArrayOfSignalPoint a(0);
    EXPECT_EQ(a.Capacity(), 1);
    std::vector<int32_t> caps;
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(a.Add(i + 1, i * 1.5, 40000.0 + i), i);
        caps.push_back(a.Capacity());
    }
    EXPECT_EQ(caps, (std::vector<int32_t>{1, 2, 4, 4, 8, 8, 8, 8, 16}));
    EXPECT_EQ(a.GetPoint(8).Number, 9);
    EXPECT_DOUBLE_EQ(a.GetPoint(3).Value, 4.5);
    EXPECT_EQ(a.GetPoint(3).Padding, 0);
}

TEST(ArrayOfSignalPoint, OutOfRangeRaisesListOutOfBounds) {
    ArrayOfSignalPoint a(4);
    a.Add(1, 1, 1);
    for (int32_t i : {-1, 1, 100}) {
        try {
            a.GetPoint(i);
            FAIL() << "no error for index " << i;
        } catch (const ERangeError& e) {
            EXPECT_STREQ(e.what(), "List out of bounds");
        }
    }
    EXPECT_EQ(a.Count(), 1);
}

TEST(ArrayOfSignalPoint, FindTimeExactAndMisses) {
    ArrayOfSignalPoint a(10);
    for (int i = 0; i < 7; ++i) a.Add(i, i, 10.0 + i);
    int32_t idx = -5;
    EXPECT_TRUE(a.FindTime(13.0, idx));
    EXPECT_EQ(idx, 3);
    EXPECT_FALSE(a.FindTime(13.5, idx));
    // The miss reports the last probed point.
    EXPECT_TRUE(idx == 3 || idx == 4);
    // The free FindTime reports the insertion position instead.
    EXPECT_FALSE(FindTime(a.data(), a.Count(), 13.5, idx));
    EXPECT_EQ(idx, 4);
    EXPECT_FALSE(FindTime(a.data(), a.Count(), 5.0, idx));
    EXPECT_EQ(idx, 0);
    EXPECT_FALSE(FindTime(a.data(), a.Count(), 99.0, idx));
    EXPECT_EQ(idx, 7);
}

TEST(MultiArrayOfSignalPoint, InsertKeepsOrder) {
    MultiArrayOfSignalPoint m(1);
    for (int i = 0; i < 3; ++i) {
        auto a = std::make_unique<ArrayOfSignalPoint>(1);
        a->Add(i, i, i);
        m.Add(std::move(a));
    }
    auto first = std::make_unique<ArrayOfSignalPoint>(1);
    first->Add(99, 99, 99);
    m.Insert(0, std::move(first));
    ASSERT_EQ(m.Count(), 4);
    EXPECT_EQ(m.GetArray(0).GetPoint(0).Number, 99);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetArray(i + 1).GetPoint(0).Number, i);
    EXPECT_THROW(m.GetArray(4), ERangeError);
    EXPECT_THROW(m.GetArray(-1), ERangeError);
}

// The sums a load adds up run by run must not depend on where the runs are cut. 1e16 + 1 needs 54
// bits: a double sum drops both ones (1e16 + 1 + 1 - 1e16 = 0), the extended sum keeps them (2), so a
// run boundary that rounded the carried sum to double would show.
TEST(PointValueSums, RunsGiveTheSameSumsAsOnePass) {
    const std::vector<double> values = {1e16, 1.0, 1.0, -1e16, 0.5};
    std::vector<SignalPoint> points;
    for (size_t i = 0; i < values.size(); ++i) points.push_back(MakePoint(static_cast<int32_t>(i + 1), values[i], 40000.0 + i));
    const std::span<const SignalPoint> all(points);
    const std::vector<std::vector<size_t>> cuts = {{5}, {1, 1, 1, 1, 1}, {2, 0, 3}, {1, 4}, {4, 1}};
    for (const auto& runs : cuts) {
        TPointValueSums sums;
        size_t at = 0;
        for (size_t n : runs) {
            sums.Add(all.subspan(at, n));
            at += n;
        }
        EXPECT_EQ(sums.Count, 5);
        EXPECT_EQ(static_cast<double>(sums.Sum), 2.5);
        EXPECT_EQ(sums.Min, -1e16);
        EXPECT_EQ(sums.Max, 1e16);
    }
    // Nothing added: count 0, the sum 0.
    TPointValueSums none;
    none.Add({});
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(static_cast<double>(none.Sum), 0.0);
}

// The first value starts the minimum and maximum, in the first non-empty run; later NaNs are passed over.
TEST(PointValueSums, MinAndMaxStartAtTheFirstValue) {
    const double nan = std::nan("");
    std::vector<SignalPoint> points = {MakePoint(1, 3.0, 1), MakePoint(2, nan, 2), MakePoint(3, -2.0, 3),
                                       MakePoint(4, 7.0, 4)};
    TPointValueSums sums;
    sums.Add({});
    sums.Add(std::span<const SignalPoint>(points).first(2));
    EXPECT_EQ(sums.Min, 3.0);
    EXPECT_EQ(sums.Max, 3.0);
    sums.Add(std::span<const SignalPoint>(points).subspan(2));
    EXPECT_EQ(sums.Min, -2.0);
    EXPECT_EQ(sums.Max, 7.0);
    EXPECT_TRUE(std::isnan(static_cast<double>(sums.Sum)));
}

TEST(NumericHelpers, RoundToDecimalsHalvesAwayFromZero) {
    struct Case { int n; double x; double want; } cases[] = {
        // 1.115 and 1.005 lie just below the half as doubles; extended arithmetic keeps that (plain double
        // arithmetic would round 1.115 * 100 up to 111.5).
        {2, 2.345, 2.35}, {2, -2.345, -2.35}, {2, 1.115, 1.11}, {2, 1.005, 1.0}, {0, 2.5, 3.0}, {0, -2.5, -3.0},
        {3, 1.0, 1.0}, {2, 1.004, 1.0},
    };
    for (auto c : cases) EXPECT_DOUBLE_EQ(RoundToDecimals(c.n, c.x), c.want) << c.n << " " << c.x;
}

TEST(NumericHelpers, RoundToStepHalvesToEven) {
    EXPECT_DOUBLE_EQ(RoundToStep(1, 5, 1.26), 1.5);
    EXPECT_DOUBLE_EQ(RoundToStep(0, 2, 3.0), 4.0); // 1.5 steps rounds to 2 steps
    EXPECT_DOUBLE_EQ(RoundToStep(0, 2, 5.0), 4.0); // 2.5 steps rounds to 2 steps
}

TEST(TimeHelpers, SecondsBetweenAndDuration) {
    TDateTime a = EncodeDateTime({2020, 3, 2, 1, 0, 0, 0});
    TDateTime b = EncodeDateTime({2020, 2, 28, 23, 0, 0, 0});
    EXPECT_EQ(SecondsBetween(a, b), 2 * 86400 + 7200); // across the leap day
    EXPECT_EQ(SecondsBetween(b, a), -(2 * 86400 + 7200));
    EXPECT_EQ(DurationText(a, b), "2d 02:00:00");
    TDateTime c = EncodeDateTime({2020, 3, 2, 1, 30, 15, 0});
    EXPECT_EQ(DurationText(c, a), "00:30:15");
    EXPECT_TRUE(SameTime(a, a + 0.9e-8));
    EXPECT_FALSE(SameTime(a, a + 1.1e-8));
    EXPECT_DOUBLE_EQ(SecondsAsDateTime(90061), 1.0 + EncodeTime(1, 1, 1, 0));
}

TEST(TimeHelpers, IsNumericAndDecimalsFormat) {
    EXPECT_TRUE(IsNumeric("-1.5", '.'));
    EXPECT_TRUE(IsNumeric(" 12 ", '.'));
    EXPECT_FALSE(IsNumeric("1-5", '.'));
    EXPECT_FALSE(IsNumeric("", '.'));
    EXPECT_FALSE(IsNumeric("1,5", '.'));
    EXPECT_TRUE(IsNumeric("1,5", ','));
    EXPECT_EQ(DecimalsFormat(0), "###0");
    EXPECT_EQ(DecimalsFormat(3), "###0.000");
}

TEST(DateTime, CalendarRoundTripAndIsoFormat) {
    EXPECT_DOUBLE_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(EncodeDate(2009, 6, 1), 39965.0);
    EXPECT_EQ(FormatIsoMs(EncodeDateTime({2009, 6, 1, 12, 0, 10, 250})), "2009-06-01T12:00:10.250");
    // 23:59:59.9996 rounds to the next day's midnight.
    EXPECT_EQ(FormatIsoMs(EncodeDate(2009, 6, 1) + (86400 - 0.0004) / 86400.0), "2009-06-02T00:00:00.000");
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 13)), 0); // a Sunday
}
