// Aligning two signals on common time stamps: the sameness rule for fast sampling, the mean of points
// at one time, interpolation of the partner and the common span.
#include <gtest/gtest.h>

#include <vector>

#include "statistics/signal_alignment.h"

using namespace ws;

namespace {

constexpr double T0 = 45000, Min = 1.0 / 1440, Ms = 1.0 / 86400000;

std::vector<SignalPoint> Points(std::vector<std::pair<double, double>> tv) {
    std::vector<SignalPoint> out;
    int32_t n = 0;
    for (auto [t, v] : tv) out.push_back(MakePoint(++n, v, t));
    return out;
}

TEST(SignalAlignment, PartnerInterpolatedInsideTheCommonSpan) {
    // A at minutes 0, 2, 4 (0, 2, 4); B at 1, 3, 5 (10, 30, 50). A's 0 comes before B starts and B's 5
    // after A ends: stamps 1, 2, 3, 4 with A 1, 2, 3, 4 and B 10, 20, 30, 40 (by hand).
    const auto a = Points({{T0, 0}, {T0 + 2 * Min, 2}, {T0 + 4 * Min, 4}});
    const auto b = Points({{T0 + Min, 10}, {T0 + 3 * Min, 30}, {T0 + 5 * Min, 50}});
    const TAlignedSeries s = AlignSignals(a, b);
    ASSERT_EQ(s.Count(), 4u);
    // Times near 45000 days carry about 1e-11 day of rounding, 1e-8 of a minute: the interpolation
    // weights are that exact.
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(s.Times[k], T0 + (k + 1) * Min, 1e-12);
        EXPECT_NEAR(s.A[k], k + 1, 1e-7);
        EXPECT_NEAR(s.B[k], 10 * (k + 1), 1e-6);
    }
}

TEST(SignalAlignment, HundredHertzPairsByTheSamenessRule) {
    // Samples every 10 ms; B's stamps carry float noise far below 1e-8 day. Rounding to whole seconds
    // would pair a hundred samples with one; the sameness rule pairs each with its own.
    std::vector<std::pair<double, double>> ta, tb;
    for (int i = 0; i < 500; ++i) {
        ta.push_back({T0 + i * 10 * Ms, i});
        tb.push_back({T0 + i * 10 * Ms + 1e-11, 1000 + i});
    }
    const TAlignedSeries s = AlignSignals(Points(ta), Points(tb));
    ASSERT_EQ(s.Count(), 500u);
    for (int i = 0; i < 500; ++i) {
        EXPECT_EQ(s.A[i], i);
        EXPECT_EQ(s.B[i], 1000 + i);
    }
}

TEST(SignalAlignment, PointsAtOneTimeCountOnceWithTheirMean) {
    const auto a = Points({{T0, 1}, {T0 + Min, 1}, {T0 + Min + 1e-10, 3}, {T0 + 2 * Min, 5}});
    const auto b = Points({{T0, 10}, {T0 + Min, 20}, {T0 + Min, 40}, {T0 + 2 * Min, 50}});
    const TAlignedSeries s = AlignSignals(a, b);
    ASSERT_EQ(s.Count(), 3u);
    EXPECT_EQ(s.A[1], 2);
    EXPECT_EQ(s.B[1], 30);
    EXPECT_EQ(s.A[2], 5);
}

TEST(SignalAlignment, NoCommonSpanGivesNothing) {
    const auto a = Points({{T0, 1}, {T0 + Min, 2}});
    const auto b = Points({{T0 + 2 * Min, 1}, {T0 + 3 * Min, 2}});
    EXPECT_EQ(AlignSignals(a, b).Count(), 0u);
    EXPECT_EQ(AlignSignals(a, {}).Count(), 0u);
}

} // namespace
