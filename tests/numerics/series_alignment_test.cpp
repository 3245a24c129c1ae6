// The second signal read at the first one's times (the three alignments, the sameness rule of 1e-8
// day, duplicate and missing points) and the pairing of two signals by time.
#include <gtest/gtest.h>

#include <vector>

#include "numerics/series_alignment.h"

using namespace ws;

namespace {

std::vector<double> Align(const std::vector<double>& a, const std::vector<double>& bt, const std::vector<double>& bv,
                          TAlignMode mode) {
    std::vector<double> out(a.size(), -999);
    AlignSeries(a, bt, bv, mode, out);
    return out;
}

TEST(AlignSeries, ModesTable) {
    // B at times 2, 4, 6 with values 20, 40, 60; A at 1 ... 7.
    const std::vector<double> a = {1, 2, 3, 4, 5, 6, 7}, bt = {2, 4, 6}, bv = {20, 40, 60};
    struct Case {
        TAlignMode mode;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // Before B's start the last value is B's first; after its end its last.
        {TAlignMode::LastValue, {20, 20, 20, 40, 40, 60, 60}},
        // Outside B's span 0; at B's last time exactly its value; between: linear.
        {TAlignMode::Interpolate, {0, 20, 30, 40, 50, 60, 0}},
        {TAlignMode::MatchTime, {0, 20, 0, 40, 0, 60, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(Align(a, bt, bv, c.mode), c.expected) << static_cast<int>(c.mode);
}

TEST(AlignSeries, TimesWithinTheToleranceAreTheSame) {
    // B's times lie 5e-9 day (0.4 ms) off A's: the same times by the sameness rule.
    const std::vector<double> a = {10, 11, 12};
    const std::vector<double> bt = {10 + 5e-9, 11 - 5e-9, 12 + 5e-9}, bv = {1, 2, 3};
    EXPECT_EQ(Align(a, bt, bv, TAlignMode::MatchTime), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Align(a, bt, bv, TAlignMode::LastValue), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(Align(a, bt, bv, TAlignMode::Interpolate), (std::vector<double>{1, 2, 3}));
    // 2e-8 day apart are different times.
    const std::vector<double> far = {10 + 2e-8, 11 + 2e-8, 12 + 2e-8};
    EXPECT_EQ(Align(a, far, bv, TAlignMode::MatchTime), (std::vector<double>{0, 0, 0}));
}

TEST(AlignSeries, RepeatedTimesReadTheLastOne) {
    const std::vector<double> a = {1, 2, 3}, bt = {1, 2, 2, 3}, bv = {10, 20, 25, 30};
    EXPECT_EQ(Align(a, bt, bv, TAlignMode::MatchTime), (std::vector<double>{10, 25, 30}));
    EXPECT_EQ(Align(a, bt, bv, TAlignMode::LastValue), (std::vector<double>{10, 25, 30}));
    // 2.5 lies between the second point at 2 (25) and 3 (30).
    EXPECT_EQ(Align({2.5}, bt, bv, TAlignMode::Interpolate), (std::vector<double>{27.5}));
}

TEST(AlignSeries, EmptyAndSinglePointSeconds) {
    EXPECT_EQ(Align({1, 2}, {}, {}, TAlignMode::LastValue), (std::vector<double>{0, 0}));
    EXPECT_EQ(Align({1, 2, 3}, {2}, {7}, TAlignMode::LastValue), (std::vector<double>{7, 7, 7}));
    EXPECT_EQ(Align({1, 2, 3}, {2}, {7}, TAlignMode::Interpolate), (std::vector<double>{0, 7, 0}));
    EXPECT_EQ(Align({1, 2, 3}, {2}, {7}, TAlignMode::MatchTime), (std::vector<double>{0, 7, 0}));
    EXPECT_TRUE(Align({}, {1}, {1}, TAlignMode::Interpolate).empty());
}

TEST(PairByTime, SharedTimesAndMeansOfRepeats) {
    // A repeats time 2 (mean 3); B repeats 3 within the tolerance (mean 35); 1 and 4 are not shared.
    const std::vector<double> at = {1, 2, 2, 3, 5}, av = {1, 2, 4, 6, 8};
    const std::vector<double> bt = {0, 2, 3, 3 + 4e-9, 5}, bv = {-1, 20, 30, 40, 50};
    TTimePairs p;
    PairByTime(at, av, bt, bv, p);
    EXPECT_EQ(p.Times, (std::vector<double>{2, 3, 5}));
    EXPECT_EQ(p.X, (std::vector<double>{3, 6, 8}));
    EXPECT_EQ(p.Y, (std::vector<double>{20, 35, 50}));
    PairByTime(at, av, {}, {}, p);
    EXPECT_TRUE(p.X.empty());
}

} // namespace
