#include "numerics/slope_runs.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace ws {
namespace slope_runs_test_file {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr auto Up = TSlopeRunKind::Rising;
constexpr auto Down = TSlopeRunKind::Falling;
constexpr auto Flat = TSlopeRunKind::Flat;

struct ExpectedRun {
    TSlopeRunKind kind;
    int32_t start, end, level;
    double amplitude;
};

// Expected runs worked out by hand with the bounds {0, 10, 20}: slope level 1 for [0, 10), 2 for
// [10, 20), 3 from 20 and below 0. A run's level is that of its first point.
TEST(SlopeRuns, RunsByHand) {
    const std::vector<double> lower{0, 10, 20};
    struct Case {
        const char* name;
        std::vector<double> values;
        int32_t minPoints;
        long double threshold;
        std::vector<ExpectedRun> expected;
    } cases[] = {
        {"rise, plateau, fall", {1, 2, 3, 3, 3, 2, 1}, 2, 0.5L, {{Up, 0, 2, 1, 2}, {Flat, 2, 4, 1, 0}, {Down, 4, 6, 1, 2}}},
        // The first two runs have two points each, below the minimum of 3: they join a flat stretch.
        {"too few points", {0, 1, 0, 5, 10, 15}, 3, 1, {{Flat, 0, 2, 1, 0}, {Up, 2, 5, 1, 15}}},
        // Amplitudes 1 and 0.1 stay below 2; the last run (5 - 0.9 = 4.1) is the first to count.
        {"too small amplitude", {0, 0.5, 1, 0.9, 5}, 2, 2, {{Flat, 0, 3, 1, 0}, {Up, 3, 4, 1, 4.1}}},
        {"threshold by magnitude", {0, 0.5, 1, 0.9, 5}, 2, -2, {{Flat, 0, 3, 1, 0}, {Up, 3, 4, 1, 4.1}}},
        {"levels of the first point", {25, 15, -5, 5}, 2, 1, {{Down, 0, 2, 3, 30}, {Up, 2, 3, 3, 10}}},
        {"NaN differences are flat", {1, kNaN, 2, 3}, 2, 0.5L, {{Flat, 0, 2, 1, 0}, {Up, 2, 3, 1, 1}}},
        {"a flat stretch at the end is not reported", {1, 3, 3, 3}, 2, 1, {{Up, 0, 1, 1, 2}}},
        {"nothing but flat", {5, 5, 5}, 2, 0, {}},
        {"one point", {7}, 2, 0, {}},
        {"no points", {}, 2, 0, {}},
        {"a two-point run at the edge", {12, 11}, 2, 1, {{Down, 0, 1, 2, 1}}},
    };
    for (const Case& c : cases) {
        std::vector<TSlopeRun> runs;
        DetectSlopeRuns(c.values, lower, c.minPoints, c.threshold, runs);
        ASSERT_EQ(runs.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < runs.size(); ++i) {
            const ExpectedRun& e = c.expected[i];
            EXPECT_EQ(runs[i].Kind, e.kind) << c.name << " " << i;
            EXPECT_EQ(runs[i].StartPoint, e.start) << c.name << " " << i;
            EXPECT_EQ(runs[i].EndPoint, e.end) << c.name << " " << i;
            EXPECT_EQ(runs[i].Level, e.level) << c.name << " " << i;
            EXPECT_NEAR(static_cast<double>(runs[i].Amplitude), e.amplitude, 1e-12) << c.name << " " << i;
        }
    }
}

TEST(SlopeRuns, SlopeLevelByHand) {
    const std::vector<double> lower{0, 10, 20};
    struct Case {
        double x;
        int32_t level;
    } cases[] = {{-1, 3}, {0, 1}, {9.999, 1}, {10, 2}, {19.5, 2}, {20, 3}, {kNaN, 3}};
    for (const Case& c : cases) EXPECT_EQ(SlopeLevel(c.x, lower), c.level) << c.x;
}

} // namespace
}  // namespace slope_runs_test_file
} // namespace ws
