/*
 * Builds one TEnvelopePyramid over 20000 points and compares 400 random half-open ranges [a, b)
 * with a brute-force loop over the same points, covering min, max, their indices, count, sum and
 * HasValue.
 */
#include "charts/envelope_pyramid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/signal_point.h"

namespace ws::ui {
namespace {

constexpr double Day0 = 45000.0;  // 15.03.2023
constexpr double Minute = 1.0 / 1440;

// Random values with NaN gaps; every query is checked against a direct scan.
TEST(EnvelopePyramid, AgreesWithAPlainScan) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-50, 50);
    ArrayOfSignalPoint points;
    const int n = 20000;
    // Index 5 and every 997th point after it is NaN, so some ranges miss every gap and others hold
    // several; rounding keeps every value whole, so sums add exactly in double.
    for (int i = 0; i < n; ++i) points.Add(i, i % 997 == 5 ? std::nan("") : std::round(value(rng)), Day0 + i * Minute);
    TEnvelopePyramid p;
    p.Build(points.data(), n);
    // The inclusive upper bound n lets b reach the end, and a == b gives an empty range, where
    // HasValue must be false.
    std::uniform_int_distribution<int> index(0, n);
    for (int q = 0; q < 400; ++q) {
        int a = index(rng), b = index(rng);
        if (a > b) std::swap(a, b);
        SCOPED_TRACE(testing::Message() << "points " << a << " to " << b);
        TRangeStatistics s = p.Statistics(a, b);
        double lo = INFINITY, hi = -INFINITY, sum = 0;
        int loI = -1, hiI = -1, count = 0;
        for (int i = a; i < b; ++i) {
            const double v = points.GetPoint(i).Value;
            if (std::isnan(v)) continue;
            // The strict comparisons keep the first index of a tie, which is the index the pyramid
            // must report.
            if (v < lo) lo = v, loI = i;
            if (v > hi) hi = v, hiI = i;
            sum += v;
            ++count;
        }
        ASSERT_EQ(s.HasValue, count > 0);
        if (!count) continue;
        EXPECT_EQ(s.Min, lo);
        EXPECT_EQ(s.Max, hi);
        EXPECT_EQ(s.MinIndex, loI);  // first occurrence
        EXPECT_EQ(s.MaxIndex, hiI);
        EXPECT_EQ(s.Count, count);
        EXPECT_EQ(static_cast<double>(s.Sum), sum);  // whole numbers: exact
    }
}

} // namespace
} // namespace ws::ui
