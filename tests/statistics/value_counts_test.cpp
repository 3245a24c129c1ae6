// The histogram's statistics and bin counts from the distinct values must equal, bit for bit, what
// the statistics kernel and the value-by-value bin count give: random data of several shapes, compared
// against both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "numerics/histogram.h"
#include "numerics/statistics_util.h"
#include "statistics/histogram_analysis.h"
#include "statistics/value_counts.h"

using namespace ws;

namespace {

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

#define EXPECT_SAME(a, b) EXPECT_PRED2(SameBits, a, b) << #a

// The kernel's results, as the histogram showed them before the counts.
void ExpectKernelStatistics(const std::vector<double>& v) {
    TStatisticsUtil k;
    k.ComputePlainStatistics(v);
    const THistogramStatistics s = StatisticsOfValues(v);
    EXPECT_EQ(s.Points, k.Count);
    EXPECT_SAME(s.Max, k.Maximum);
    EXPECT_SAME(s.Min, k.Minimum);
    EXPECT_SAME(s.Range, std::fabs(k.Maximum - k.Minimum));
    EXPECT_SAME(s.Mean, k.Mean);
    EXPECT_SAME(s.Median, k.Median);
    EXPECT_SAME(s.Mode, k.Mode);
    EXPECT_SAME(s.StdDev, k.StdDev);
    EXPECT_SAME(s.Variance, k.Variance);
    EXPECT_SAME(s.Total, k.Total);
    EXPECT_SAME(s.RSD, k.Value(static_cast<int32_t>(TStatisticKind::RSD)));
    EXPECT_SAME(s.Kurtosis, k.Kurtosis);
    EXPECT_SAME(s.Skewness, k.Skewness);
}

void ExpectBinCounts(const std::vector<double>& v, const std::vector<THistogramBin>& bins) {
    THistogramSource source;
    source.Values = v;
    THistogramBinSetup setup;
    setup.Bins = bins;
    const THistogram h = ComputeHistogram(source, setup);
    const THistogramCounts expected = CountIntoBins(std::span<const double>(v), std::span<const THistogramBin>(bins));
    EXPECT_EQ(h.Counts.Counts, expected.Counts);
    EXPECT_EQ(h.Counts.Counted, expected.Counted);
    EXPECT_EQ(h.Counts.NotCounted, expected.NotCounted);
}

struct Shape {
    const char* name;
    size_t n;
    std::function<double(std::mt19937_64&)> draw;
};

std::vector<double> Draw(const Shape& shape, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::vector<double> v(shape.n);
    for (double& x : v) x = shape.draw(rng);
    return v;
}

const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        // A temperature logger at 0.001: thousands of distinct values, the counted path.
        {"milli-degrees", 200000,
         [](std::mt19937_64& r) { return std::round(std::normal_distribution<double>(12, 3)(r) * 1000) / 1000; }},
        // Few values with one clear mode.
        {"dice", 50000, [](std::mt19937_64& r) { return static_cast<double>(std::discrete_distribution<int>({1, 2, 6, 2, 1})(r)); }},
        // Two equally common values: a tie, so the mode is the mean.
        {"coin", 40000, [](std::mt19937_64& r) { return (r() & 1) ? 2.5 : -2.5; }},
        // Values closer than the mode's tolerance (1e-8) run together.
        {"near-equal", 30000,
         [](std::mt19937_64& r) { return 7.0 + static_cast<double>(r() % 5) * 3e-9 + static_cast<double>(r() % 40); }},
        // Signed zeros and negatives.
        {"zeros", 20000, [](std::mt19937_64& r) { return (r() % 3 == 0) ? -0.0 : (r() % 2 ? 0.0 : -1.5); }},
        // A constant.
        {"constant", 5000, [](std::mt19937_64&) { return 4.25; }},
        // Slowly changing, long runs of equal neighbours.
        {"steps", 100000, [](std::mt19937_64& r) {
             static double level = 0;
             if (r() % 100 == 0) level += 0.5;
             return level;
         }},
        // Continuous values: too many distinct ones, so the kernel's sort does it.
        {"continuous", 100000, [](std::mt19937_64& r) { return std::uniform_real_distribution<double>(-5, 5)(r); }},
        // Even and odd counts on the counted path.
        {"odd", 4097, [](std::mt19937_64& r) { return static_cast<double>(r() % 17); }},
        // Below the size worth counting.
        {"small", 300, [](std::mt19937_64& r) { return static_cast<double>(r() % 7); }},
    };
    return shapes;
}

} // namespace

TEST(ValueCounts, StatisticsEqualTheKernelsBitForBit) {
    for (const Shape& shape : Shapes()) {
        for (uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(shape.name) + " seed " + std::to_string(seed));
            ExpectKernelStatistics(Draw(shape, seed));
        }
    }
}

TEST(ValueCounts, BinCountsEqualTheValueByValueCount) {
    for (const Shape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        const std::vector<double> v = Draw(shape, 7);
        const auto [mn, mx] = std::minmax_element(v.begin(), v.end());
        // Equal-width bins (chained), values on their inner edges included.
        ExpectBinCounts(v, EqualWidthBins(*mn, *mx, 20));
        // Typed bins that overlap and leave gaps: the first bin holding a value takes it.
        ExpectBinCounts(v, {{0, 10, "a"}, {5, 15, "b"}, {-2, 0, "c"}, {20, 21, "d"}, {-100, 100, "e"}});
        // Chained bins covering part of the range: the rest is not counted.
        ExpectBinCounts(v, {{0, 1, ""}, {1, 2, ""}, {2, 12.5, ""}});
        // No bins.
        ExpectBinCounts(v, {});
    }
}

TEST(ValueCounts, RefusesNonFiniteValuesAndTooManyDistinctOnes) {
    TValueCounts c;
    std::vector<double> v(2000, 1.0);
    EXPECT_TRUE(c.Build(v, 10));
    EXPECT_EQ(c.Distinct(), std::vector<double>{1.0});
    EXPECT_EQ(c.Counts(), std::vector<int64_t>{2000});
    v[5] = std::numeric_limits<double>::infinity();
    EXPECT_FALSE(c.Build(v, 10));
    v[5] = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(c.Build(v, 10));
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<double>(i % 11);
    EXPECT_FALSE(c.Build(v, 10));  // 11 distinct values
    ASSERT_TRUE(c.Build(v, 11));
    EXPECT_EQ(c.Distinct().front(), 0.0);
    EXPECT_EQ(c.Distinct().back(), 10.0);
    EXPECT_EQ(c.Total(), 2000);
    // Infinities and NaN go the kernel's way through the statistics.
    v[3] = std::numeric_limits<double>::infinity();
    v[4] = std::numeric_limits<double>::infinity();
    ExpectKernelStatistics(v);
}

TEST(ValueCounts, SortedRunsOfFewValuesGiveTheKernelsStatistics) {
    // The few values of one event statistics period: whole seconds with repeats, signed zeros,
    // fractions; every size from 1 to 60.
    std::mt19937_64 rng(5);
    TValueCounts runs;  // reused, as the periods reuse it
    for (size_t n = 1; n <= 60; ++n) {
        for (int shape = 0; shape < 3; ++shape) {
            std::vector<double> v(n);
            for (double& x : v) {
                switch (shape) {
                case 0: x = static_cast<double>(rng() % 600); break;
                case 1: x = (rng() % 4 == 0) ? -0.0 : static_cast<double>(rng() % 3) * 0.1; break;
                default: x = std::uniform_real_distribution<double>(-1, 9)(rng); break;
                }
            }
            SCOPED_TRACE("n " + std::to_string(n) + " shape " + std::to_string(shape));
            TStatisticsUtil k;
            k.ComputePlainStatistics(v);
            ASSERT_TRUE(runs.BuildBySorting(v));
            const THistogramStatistics s = StatisticsOfCounts(runs);
            for (int32_t code = 0; code < StatisticKindCount; ++code) {
                if (code == static_cast<int32_t>(TStatisticKind::Energy) || code == static_cast<int32_t>(TStatisticKind::RelDur))
                    continue;
                EXPECT_SAME(StatisticValue(s, code), k.Value(code)) << StatisticName(code);
            }
            // Without the shape statistics the others stay the same.
            const THistogramStatistics plain = StatisticsOfCounts(runs, false);
            EXPECT_EQ(plain.Kurtosis, 0);
            EXPECT_EQ(plain.Skewness, 0);
            EXPECT_SAME(plain.StdDev, k.StdDev);
            EXPECT_SAME(plain.Mode, k.Mode);
            EXPECT_SAME(plain.Median, k.Median);
        }
    }
    const std::vector<double> withNan = {1, std::numeric_limits<double>::quiet_NaN()};
    EXPECT_FALSE(runs.BuildBySorting(withNan));
    EXPECT_FALSE(runs.BuildBySorting({}));
}
