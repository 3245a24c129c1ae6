// Resolution, resolution-based smoothing and the single-spike filter on cases worked out by hand.
#include <gtest/gtest.h>

#include <vector>

#include "numerics/smoothing.h"

using namespace ws;

namespace {

TEST(SignalResolution, Cases) {
    EXPECT_EQ(SignalResolution(std::vector<double>{}), 0);
    EXPECT_EQ(SignalResolution(std::vector<double>{4}), 0);
    EXPECT_EQ(SignalResolution(std::vector<double>{2, 2, 2}), -1);
    EXPECT_DOUBLE_EQ(SignalResolution(std::vector<double>{1, 1.5, 1.3, 2}), 0.2);
    // 0.00005 rounds away from zero to 0.0001.
    EXPECT_DOUBLE_EQ(SignalResolution(std::vector<double>{0, 0.00005, 1}), 0.0001);
}

TEST(SmoothByResolution, Cases) {
    struct Case {
        const char* what;
        std::vector<double> x;
        double threshold;
        int decimals, iterations;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // All equal: the threshold is negative and only the rounding copy happens.
        {"flat", {2.04, 2.04, 2.04}, -1.1, 1, 10, {2.0, 2.0, 2.0}},
        // One step of 1 inside a threshold of 1.1: point 1 (m = 0, o = 1, t = 0) becomes 0.
        {"lone step", {0, 1, 0, 0}, 1.1, 1, 10, {0, 0, 0, 0}},
        // A staircase 0, 1, 2 with threshold 1.1: |m - t| = 2 is not below it, nothing changes.
        {"staircase", {0, 1, 2}, 1.1, 0, 10, {0, 1, 2}},
        // Two points are copied unchanged (no rounding).
        {"two points", {0.123, 4.567}, 10, 0, 10, {0.123, 4.567}},
        // 0, 1, 1, 0 with threshold 1.1 and one iteration: point 1 = (0 + 1) / 2 = 0.5 (half to even at
        // 1 decimal keeps 0.5), point 2 = (0.5 + 0) / 2 = 0.25 -> 0.2 (half to even).
        {"one iteration", {0, 1, 1, 0}, 1.1, 1, 1, {0, 0.5, 0.2, 0}},
    };
    std::vector<double> scratch;
    for (const Case& c : cases) {
        std::vector<double> y(c.x.size());
        SmoothByResolution(c.x, y, c.threshold, c.decimals, c.iterations, scratch);
        for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], c.expected[i], 1e-12) << c.what << " point " << i;
    }
}

TEST(SingleSpikes, Cases) {
    struct Case {
        const char* what;
        std::vector<double> values;
        std::vector<int64_t> seconds;
        double amplitude, time;
        bool relative;
        std::vector<double> expected;
        int64_t spikes;
    };
    const Case cases[] = {
        // Absolute, A = 1, T = 1 s, one-second spacing: the middle value 5 becomes 0.
        {"absolute 1 s", {0, 5, 0}, {0, 1, 2}, 1, 1, false, {0, 0, 0}, 1},
        // The same at three-second spacing: |d| = 6 > 2T, kept.
        {"absolute 3 s", {0, 5, 0}, {0, 3, 6}, 1, 1, false, {0, 5, 0}, 0},
        // Neighbours that disagree by more than A / 2: kept.
        {"neighbours apart", {0, 5, 0.8}, {0, 1, 2}, 1, 1, false, {0, 5, 0.8}, 0},
        // Relative, A = 1 per 1 s: neighbours 0 and 0.5 agree within 2 (d = 2 s); 5 lies outside 0 +- 1
        // and 0.5 +- 1: repaired to 0.25.
        {"relative", {0, 5, 0.5}, {0, 1, 2}, 1, 1, true, {0, 0.25, 0.5}, 1},
        // Spikes side by side: the first test sees 5 between 0 and 6 (neighbours apart), the second
        // sees 6 between 5 and 0; neither is a single spike.
        {"side by side", {0, 5, 6, 0}, {0, 1, 2, 3}, 1, 1, false, {0, 5, 6, 0}, 0},
        // A repaired point is the left neighbour of the next test: 0, 5, 0, 5, 0 -> all 0.
        {"repaired left neighbour", {0, 5, 0, 5, 0}, {0, 1, 2, 3, 4}, 1, 1, false, {0, 0, 0, 0, 0}, 2},
        // T = 0 counts as 1.
        {"time 0", {0, 5, 0}, {0, 1, 2}, 1, 0, false, {0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> v = c.values;
        EXPECT_EQ(RemoveSingleSpikes(v, c.seconds, c.amplitude, c.time, c.relative), c.spikes) << c.what;
        EXPECT_EQ(v, c.expected) << c.what;
    }
}

} // namespace
