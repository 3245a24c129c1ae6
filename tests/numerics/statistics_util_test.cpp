#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "core/errors.h"
#include "numerics/statistics_util.h"

using namespace ws;

namespace {

struct PlainCase {
    const char* label;
    std::vector<double> values;
    double max, min, mean, mode, stdDev, median, kurtosis, skewness, variance;
};

// Expected values: mean/variance/median by hand; kurtosis and skewness checked against
// scipy.stats.kurtosis(x, bias=False) and scipy.stats.skew(x, bias=False), which use the same
// bias-corrected formulas; e.g. [1,2,3,4,10]: m2=10, m3=36, m4=278.8 ->
// kurtosis 4*2.788-8 = 3.152, skewness 36/10^1.5*sqrt(20)/3 = 1.6970562748.
const PlainCase plainCases[] = {
    {"odd count", {1, 2, 3, 4, 10}, 10, 1, 4, 4, std::sqrt(10.0), 3, 3.152, 1.697056274847714, 10},
    {"even count", {2, 4, 4, 4, 5, 5, 7, 9}, 9, 2, 5, 4, 2, 4.5, 0.9406249999999998, 0.8184875533567996, 4},
    {"unsorted even", {7.0, 2.5, 1.5, 2.5}, 7, 1.5, 3.375, 2.5, 2.1323402636539974, 2.5, 3.3878201721755765,
     1.7731921688003616, 4.546875},
    {"three values: no kurtosis", {3, 1, 2}, 3, 1, 2, 2, std::sqrt(2.0 / 3), 2, 0, 0, 2.0 / 3},
    {"two values: no shape", {5, 1}, 5, 1, 3, 3, 2, 3, 0, 0, 4},
    {"one value", {-2.5}, -2.5, -2.5, -2.5, -2.5, 0, -2.5, 0, 0, 0},
    {"constant: no spread at all", {0.1, 0.1, 0.1, 0.1, 0.1}, 0.1, 0.1, 0.1, 0.1, 0, 0.1, 0, 0, 0},
};

} // namespace

TEST(TStatisticsUtil, PlainStatisticsMatchHandAndScipyTables) {
    TStatisticsUtil k;
    for (const auto& c : plainCases) {
        SCOPED_TRACE(c.label);
        k.ComputePlainStatistics(c.values);
        EXPECT_EQ(k.Count, static_cast<int32_t>(c.values.size()));
        EXPECT_DOUBLE_EQ(k.Maximum, c.max);
        EXPECT_DOUBLE_EQ(k.Minimum, c.min);
        EXPECT_DOUBLE_EQ(k.Mean, c.mean);
        EXPECT_DOUBLE_EQ(k.Mode, c.mode);
        EXPECT_NEAR(k.StdDev, c.stdDev, 1e-15);
        EXPECT_DOUBLE_EQ(k.Median, c.median);
        EXPECT_NEAR(k.Kurtosis, c.kurtosis, 1e-12);
        EXPECT_NEAR(k.Skewness, c.skewness, 1e-12);
        EXPECT_NEAR(k.Variance, c.variance, 1e-15);
        EXPECT_EQ(k.Energy, 0.0);
    }
}

TEST(TStatisticsUtil, ModeNeedsOneLongestRunElseMean) {
    struct Case {
        std::vector<double> values;
        double mode;
    } cases[] = {
        {{1, 2, 2, 3}, 2},               // one repeated value
        {{1, 1, 2, 2}, 1.5},             // tie between two runs: the mean
        {{1, 2, 3}, 2},                  // no repeat: the mean
        {{3, 3, 3, 1, 1, 5, 5, 5}, 3.25},// tie of the two longest runs (3 and 5): the mean 26/8
        {{1, 1, 2, 2, 2}, 2},            // a later longer run wins
        {{1, 1 + 5e-9, 2, 4}, 1},        // equal within 1e-8: a run of two, valued at its first
        {{1, 1 + 2e-8, 2, 4}, 2.0000000050}, // 2e-8 apart is not equal: no repeat, the mean
    };
    TStatisticsUtil k;
    for (const auto& c : cases) {
        k.ComputePlainStatistics(c.values);
        EXPECT_NEAR(k.Mode, c.mode, 1e-12) << "first value " << c.values[0] << " count " << c.values.size();
    }
}

TEST(TStatisticsUtil, DerivedKindsAndNames) {
    TStatisticsUtil k;
    k.ComputePlainStatistics(std::vector<double>{-4, -1, 2});
    EXPECT_DOUBLE_EQ(k.Value(int32_t(TStatisticKind::Range)), 6);
    EXPECT_DOUBLE_EQ(k.Value(int32_t(TStatisticKind::Middle)), -1);
    EXPECT_DOUBLE_EQ(k.Value(int32_t(TStatisticKind::Points)), 3);
    EXPECT_DOUBLE_EQ(k.Value(int32_t(TStatisticKind::Occurrences)), 3);
    // RSD = std. dev. / mean * 100: mean -1, population std. dev. sqrt(6)
    EXPECT_NEAR(k.Value(int32_t(TStatisticKind::RSD)), -std::sqrt(6.0) * 100, 1e-12);
    EXPECT_EQ(k.Value(int32_t(TStatisticKind::RelDur)), 0);
    EXPECT_EQ(k.Value(99), 0);

    k.ComputePlainStatistics(std::vector<double>{-1, 1}); // mean 0: RSD is 0, not a division by zero
    EXPECT_EQ(k.Value(int32_t(TStatisticKind::RSD)), 0);

    const char* expected[] = {"Max",      "Min",         "Mean",   "Mode",  "Std. dev.", "Points",
                              "Energy",   "Kurtosis",    "Skewness", "Occurrences", "Median", "Total",
                              "Range",    "Middle",      "Rel. Dur.", "RSD",  "Variance"};
    for (int i = 0; i < StatisticKindCount; ++i) EXPECT_EQ(StatisticName(i), expected[i]);
    EXPECT_EQ(StatisticName(17), "");
    std::vector<std::string> layoutNames;
    for (int32_t code : TimeStatisticsLayout) layoutNames.push_back(StatisticName(code));
    EXPECT_EQ(layoutNames, (std::vector<std::string>{"Max", "Min", "Middle", "Mean", "Median", "Range", "Total",
                                                     "Std. dev.", "RSD", "Points", "Energy", "Kurtosis", "Skewness",
                                                     "Mode", "Variance"}));
}

TEST(TStatisticsUtil, EmptyInputAndResetLeaveEveryFieldZero) {
    TStatisticsUtil k;
    k.ComputePlainStatistics(std::vector<double>{1, 2, 3});
    k.ComputePlainStatistics(std::vector<double>{});
    for (int i = 0; i < StatisticKindCount; ++i) EXPECT_EQ(k.Value(i), 0) << i;
    k.ComputePlainStatistics(std::vector<double>{1, 2, 3});
    k.ResetStatistics();
    for (int i = 0; i < StatisticKindCount; ++i) EXPECT_EQ(k.Value(i), 0) << i;
    std::vector<double> out(3, 7.0);
    const int32_t layout[] = {0, 5, 14};
    TStatisticsUtil::LayoutValues(nullptr, layout, out);
    EXPECT_EQ(out, (std::vector<double>{0, 0, 0}));
}

// The sort behind median and mode buckets larger periods by their leading bits; compare it with
// nth_element on data with negatives, zeros of both signs, duplicates and wide magnitudes.
TEST(TStatisticsUtil, LargeSampleMedianAndModeAgreeWithReference) {
    std::mt19937_64 rng(42);
    std::normal_distribution<double> nd(0.0, 1000.0);
    for (size_t n : {255u, 256u, 4001u, 50000u}) {
        std::vector<double> v(n);
        for (auto& x : v) x = std::round(nd(rng)) / 8.0; // many repeats
        v[0] = -0.0;
        v[1] = 0.0;
        v[2] = 1e300;
        v[3] = -1e-300;
        TStatisticsUtil k;
        k.ComputePlainStatistics(v);
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        double median = n % 2 ? s[n / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
        EXPECT_EQ(k.Median, median) << n;
        EXPECT_EQ(k.Minimum, s.front());
        EXPECT_EQ(k.Maximum, s.back());
        // reference mode: longest run within 1e-8 of its first value in the sorted copy, unique or else the mean
        size_t best = 0, bestAt = 0;
        bool tie = false;
        for (size_t i = 0; i < n;) {
            size_t j = i;
            while (j < n && std::fabs(s[j] - s[i]) < 1e-8) ++j;
            if (j - i > best) best = j - i, bestAt = i, tie = false;
            else if (j - i == best) tie = true;
            i = j;
        }
        EXPECT_EQ(k.Mode, (best > 1 && !tie) ? s[bestAt] : k.Mean) << n;
    }
}

TEST(TStatisticsUtil, NaNValuesNeverBreakTheSort) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (size_t n : {10u, 1000u}) {
        std::vector<double> v(n);
        for (size_t i = 0; i < n; ++i) v[i] = (i % 7 == 3) ? nan : static_cast<double>(i % 13);
        TStatisticsUtil k;
        k.ComputePlainStatistics(v);
        EXPECT_EQ(k.Count, static_cast<int32_t>(n));
        EXPECT_TRUE(std::isnan(k.Mean));
    }
}

// Period arrays: entry 0 is the start boundary, the last entry the end boundary.
// Times in days, worked by hand: boundary (0, 2), samples (0.25, 4) and (0.5, 4), boundary (1, 0).
TEST(TStatisticsUtil, PeriodModeExcludesBoundariesAsAsked) {
    const std::vector<double> t{0, 0.25, 0.5, 1.0};
    const std::vector<double> x{2, 4, 4, 0};
    TStatisticsUtil k;
    struct Case {
        bool exFirst, exLast;
        int32_t count;
        double mean, min, max;
    } cases[] = {
        {false, false, 4, 2.5, 0, 4},
        {true, false, 3, 8.0 / 3, 0, 4},
        {false, true, 3, 10.0 / 3, 2, 4},
        {true, true, 2, 4, 4, 4},
    };
    for (const auto& c : cases) {
        k.ComputeStatisticsOfPeriod(t, x, 1.0, c.exFirst, c.exLast, false);
        EXPECT_EQ(k.Count, c.count);
        EXPECT_DOUBLE_EQ(k.Mean, c.mean);
        EXPECT_DOUBLE_EQ(k.Minimum, c.min);
        EXPECT_DOUBLE_EQ(k.Maximum, c.max);
    }
    // Only boundaries, both excluded: nothing computed.
    k.ComputeStatisticsOfPeriod(std::vector<double>{0, 1}, std::vector<double>{5, 6}, 1.0, true, true, false);
    EXPECT_EQ(k.Count, 0);
    EXPECT_EQ(k.Mean, 0);
    EXPECT_THROW(k.ComputeStatisticsOfPeriod(std::vector<double>{0, 1}, std::vector<double>{5}, 1, false, false, false),
                 ERangeError);
}

TEST(TStatisticsUtil, TimeWeightedMeanDividesByCoveredTime) {
    const std::vector<double> t{0, 0.25, 0.5, 1.0};
    const std::vector<double> x{2, 4, 4, 0};
    TStatisticsUtil k;
    // All used: integral 0.75 + 1 + 1 = 2.75 value x days over the whole day.
    k.ComputeStatisticsOfPeriod(t, x, 1.0, false, false, true);
    EXPECT_DOUBLE_EQ(k.Total, 2.75);
    EXPECT_DOUBLE_EQ(k.Mean, 2.75);
    // End boundary excluded: integral 1.75 over the covered half day, i.e. 3.5 (not 1.75 over the day).
    k.ComputeStatisticsOfPeriod(t, x, 1.0, false, true, true);
    EXPECT_DOUBLE_EQ(k.Total, 1.75);
    EXPECT_DOUBLE_EQ(k.Mean, 3.5);
    // Variance around the time-weighted mean: ((2-3.5)^2 + 2*(4-3.5)^2) / 3 = 2.75 / 3
    EXPECT_NEAR(k.Variance, 2.75 / 3, 1e-15);

    // A constant signal covering a quarter of the period averages to itself.
    k.ComputeStatisticsOfPeriod(std::vector<double>{0, 0.5, 0.6, 0.75, 1},
                                std::vector<double>{0, 7.3, 7.3, 7.3, 0}, 1.0, true, true, true);
    EXPECT_EQ(k.Mean, 7.3);
    EXPECT_EQ(k.StdDev, 0);
    EXPECT_NEAR(k.Total, 7.3 * 0.25, 1e-15);

    // Entries all at one time cover no time: the plain mean.
    k.ComputeStatisticsOfPeriod(std::vector<double>{0.5, 0.5, 0.5}, std::vector<double>{1, 2, 6}, 1.0, false, false,
                                true);
    EXPECT_DOUBLE_EQ(k.Mean, 3);
    EXPECT_FALSE(std::isnan(k.Energy));
}

TEST(TStatisticsUtil, EnergyWeighsEntriesInWholeSeconds) {
    TStatisticsUtil k;
    // Used entries at 0, 0.25, 0.5 day with values 2, 4, 4: weights 10800, 21600, 10800 s;
    // sum 151200 value x s over a span of 0.5 day, scaled to a period of 1 day: 302400.
    k.ComputeStatisticsOfPeriod(std::vector<double>{0, 0.25, 0.5, 1.0}, std::vector<double>{2, 4, 4, 0}, 1.0, false,
                                true, false);
    EXPECT_DOUBLE_EQ(k.Energy, 302400);
    // One used entry: round(periodLength x 86400) x value; 0.5 day -> 43200 s.
    k.ComputeStatisticsOfPeriod(std::vector<double>{0, 0.1, 0.5}, std::vector<double>{9, 3, 9}, 0.5, true, true, false);
    EXPECT_DOUBLE_EQ(k.Energy, 43200 * 3);
}

namespace {

// The spread statistics by their definition over a sorted copy: mode as the single longest run
// within 1e-8 of its first value (else the mean), central moments summed in long double in ascending
// order, the same bias-corrected shape formulas, the median of the middle one or two values.
struct SortedReference {
    double mode, variance, stdDev, kurtosis, skewness, median;
};

SortedReference ReferenceSpread(std::vector<double> s) {
    // The mean as the kernel takes it: the long double sum in the values' own order.
    long double sum = s[0];
    for (size_t i = 1; i < s.size(); ++i) sum += s[i];
    const long double mean = sum / static_cast<long double>(s.size());
    std::sort(s.begin(), s.end(), [](double a, double b) { return a < b || (a == b && std::signbit(a) && !std::signbit(b)); });
    const size_t n = s.size();
    long double m = mean;
    if (s[0] == s[n - 1]) m = s[0];
    SortedReference r{};
    size_t best = 0, bestAt = 0;
    bool tie = false;
    for (size_t i = 0; i < n;) {
        size_t j = i + 1;
        while (j < n && std::fabs(s[j] - s[i]) < 1e-8) ++j;
        if (j - i > best) best = j - i, bestAt = i, tie = false;
        else if (j - i == best) tie = true;
        i = j;
    }
    r.mode = (best > 1 && !tie) ? s[bestAt] : static_cast<double>(m);
    long double s2 = 0, s3 = 0, s4 = 0;
    if (s[0] != s[n - 1])
        for (double x : s) {
            const long double d = static_cast<long double>(x) - m;
            s2 += d * d;
            s3 += d * d * d;
            s4 += d * d * (d * d);
        }
    const long double ln = n, m2 = s2 / ln, m3 = s3 / ln, m4 = s4 / ln;
    r.variance = static_cast<double>(m2);
    r.stdDev = static_cast<double>(std::sqrt(m2));
    r.kurtosis = n > 3 && m2 != 0 ? static_cast<double>((ln - 1) * (ln + 1) / ((ln - 2) * (ln - 3)) * (m4 / (m2 * m2)) -
                                                        3 * (ln - 1) * (ln - 1) / ((ln - 2) * (ln - 3)))
                                  : 0;
    r.skewness = n > 2 && m2 != 0 ? static_cast<double>((m3 / std::pow(m2, 1.5L)) * (std::sqrt(ln * (ln - 1)) / (ln - 2))) : 0;
    r.median = n % 2 ? s[n / 2] : static_cast<double>((static_cast<long double>(s[n / 2 - 1]) + s[n / 2]) / 2);
    return r;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

} // namespace

// Logger values repeat (a fixed resolution), so the kernel counts distinct values instead of sorting
// them when few differ; many distinct values, or values that are not finite, take the sort. Either
// way every digit must be the one the sorted list gives.
TEST(TStatisticsUtil, SpreadFromDistinctValuesIsBitIdenticalToTheSortedList) {
    std::mt19937_64 rng(7);
    std::normal_distribution<double> nd(12.0, 3.0);
    struct Case {
        const char* label;
        size_t n;
        double resolution;  // 0: every value differs (the sort)
        bool signedZeros, nearTies, twoHalves;
    } cases[] = {
        {"few points: the sort", 63, 0.5, false, false, false},
        {"just enough points to count", 64, 0.5, false, false, false},
        {"a logger day at 0.001", 86400, 0.001, false, false, false},
        {"odd count at 0.01", 10001, 0.01, false, false, false},
        {"zeros of both signs around the median", 5000, 1.0, true, false, false},
        {"distinct values within 1e-8 of each other", 4000, 0.25, false, true, false},
        {"median between two values", 100, 1.0, false, false, true},
        {"too many distinct values: the sort", 20000, 0, false, false, false},
    };
    TStatisticsUtil k;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<double> v(c.n);
        for (double& x : v) x = c.resolution > 0 ? std::round(nd(rng) / c.resolution) * c.resolution : nd(rng);
        if (c.signedZeros)
            for (size_t i = 0; i < c.n; ++i) v[i] = i % 2 ? 0.0 : -0.0;
        if (c.nearTies)
            for (size_t i = 0; i < c.n; i += 3) v[i] += 4e-9;  // joins the run of the value below it
        if (c.twoHalves)  // 3 and 7 alternating: the middle two sorted values differ, the median is 5
            for (size_t i = 0; i < c.n; ++i) v[i] = i % 2 ? 3.0 : 7.0;
        k.ComputePlainStatistics(v);
        const SortedReference r = ReferenceSpread(v);
        EXPECT_TRUE(SameBits(k.Mode, r.mode)) << k.Mode << " " << r.mode;
        EXPECT_TRUE(SameBits(k.Variance, r.variance)) << k.Variance << " " << r.variance;
        EXPECT_TRUE(SameBits(k.StdDev, r.stdDev));
        EXPECT_TRUE(SameBits(k.Kurtosis, r.kurtosis)) << k.Kurtosis << " " << r.kurtosis;
        EXPECT_TRUE(SameBits(k.Skewness, r.skewness)) << k.Skewness << " " << r.skewness;
        EXPECT_TRUE(SameBits(k.Median, r.median)) << k.Median << " " << r.median;
    }
}

// The energy weighs each entry by half the gap to its neighbours in whole seconds, rounded half to
// even in extended precision. The kernel takes those weights from doubles when that is certainly the
// same; times whose half gaps sit at a half second (ties), times before 1899-12-30 (negative days) and
// jittered gaps must give the digits of the plain extended-precision sum.
TEST(TStatisticsUtil, EnergyWeightsMatchTheExtendedPrecisionSum) {
    struct Case {
        const char* label;
        double firstDay, stepSeconds, jitterSeconds;
    } cases[] = {
        {"one-second steps: half-second ties at both ends", 45000.25, 1.0, 0},
        {"0.7 s steps", 45000.0, 0.7, 0},
        {"jittered steps of whole milliseconds", 44000.5, 1.0, 0.02},
        {"negative days", -1000.5, 1.0, 0.02},
        {"a day of zero: times around 1899-12-30", -0.0001, 1.0, 0},
    };
    std::mt19937_64 rng(3);
    std::uniform_int_distribution<int> jitter(-20, 20);
    TStatisticsUtil k;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const size_t n = 500;
        std::vector<double> t(n), x(n);
        double seconds = 0;
        for (size_t i = 0; i < n; ++i) {
            t[i] = c.firstDay + seconds / 86400.0;
            x[i] = std::round(std::sin(0.01 * static_cast<double>(i)) * 1000.0) / 1000.0 + 10.0;
            seconds += c.stepSeconds + (c.jitterSeconds > 0 ? jitter(rng) / 1000.0 : 0.0);
        }
        const double periodLength = 0.01;
        k.ComputeStatisticsOfPeriod(t, x, periodLength, false, false, false);
        long double weighted = 0;
        for (size_t i = 0; i < n; ++i) {
            const double later = t[i + 1 < n ? i + 1 : i], earlier = t[i > 0 ? i - 1 : i];
            const long double gap = static_cast<long double>(later) - earlier;
            weighted += std::nearbyint(gap / 2 * 86400.0L) * x[i];  // ties to even in the default mode
        }
        const double expected =
            static_cast<double>(periodLength * weighted / (static_cast<long double>(t[n - 1]) - t[0]));
        EXPECT_TRUE(SameBits(k.Energy, expected)) << k.Energy << " " << expected;
    }

    // A gap of d days with d x 43200 just above a half second, closer than a double can tell: in 53
    // bits it rounds to exactly 0.5 (and that to 0), in 64 bits it stays above (and rounds to 1).
    double d = 0.5 / 43200.0;
    for (int step = 0; step < 8; ++step) {
        const long double p = static_cast<long double>(d) * 43200.0L;  // exact: 53 + 16 bits < 64
        if (p > 0.5L && d * 43200.0 == 0.5) break;
        d = std::nextafter(d, 1.0);
    }
    ASSERT_GT(static_cast<long double>(d) * 43200.0L, 0.5L);
    ASSERT_EQ(d * 43200.0, 0.5);
    // Two entries d apart (2d - d is exact): each weighs round(d x 43200) = 1 second.
    k.ComputeStatisticsOfPeriod(std::vector<double>{d, 2 * d}, std::vector<double>{1, 1}, 1.0, false, false, false);
    EXPECT_EQ(k.Energy, static_cast<double>(2.0L / static_cast<long double>(d)));
    // The same gap between the neighbours of an entry inside the period (entries 1 and 2 are weighed
    // as a pair): every weight is 1 second, over a span of 3d.
    k.ComputeStatisticsOfPeriod(std::vector<double>{d, 2 * d, 2 * d, 4 * d}, std::vector<double>{1, 1, 1, 1}, 1.0, false,
                                false, false);
    EXPECT_EQ(k.Energy, static_cast<double>(4.0L / (static_cast<long double>(4 * d) - d)));
}
