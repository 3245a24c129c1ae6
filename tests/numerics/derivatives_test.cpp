// Block means, the two-point rate of change and the eight-point derivative on the cases worked out by
// hand: block edges, points at the same time, constant signals.
#include <gtest/gtest.h>

#include <vector>

#include "numerics/derivatives.h"
#include "numerics/series_alignment.h"

using namespace ws;

namespace {

TEST(BlockMeans, BlocksAndShortLastBlock) {
    struct Case {
        size_t points;
        int64_t block;
        std::vector<int64_t> starts;
        std::vector<double> means;
    };
    // Values 0, 1, 2, ...: the mean of a block is the mean of its first and last index.
    const Case cases[] = {
        {10, 4, {0, 4, 8}, {1.5, 5.5, 8.5}},
        {9, 4, {0, 4, 8}, {1.5, 5.5, 8}},
        {5, 0, {0}, {2}},
        {3, 1, {0, 1, 2}, {0, 1, 2}},
        {0, 4, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<double> x(c.points);
        for (size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
        std::vector<int64_t> starts;
        std::vector<double> means;
        BlockMeans(x, c.block, starts, means);
        EXPECT_EQ(starts, c.starts) << c.points << " " << c.block;
        EXPECT_EQ(means, c.means) << c.points << " " << c.block;
    }
}

TEST(RateOfChange, PerMinuteAndSameTimes) {
    // One minute apart, then the same time twice (within 1e-8 day).
    const double minute = 1.0 / 1440;
    const std::vector<double> t = {1, 1 + minute, 1 + 3 * minute, 1 + 3 * minute + 5e-9};
    const std::vector<double> x = {0, 2, 8, 9};
    std::vector<double> y(4);
    RateOfChange(t, x, y, SameTimeTolerance);
    EXPECT_EQ(y[0], 0);
    EXPECT_NEAR(y[1], 2, 1e-9);
    EXPECT_NEAR(y[2], 3, 1e-9);
    EXPECT_DOUBLE_EQ(y[3], 1 / 1e8);
}

TEST(Derivative8, ConstantSignalPerBlock) {
    // A constant c: c/4, 3c/8, 3c/8, c/4, then 0 from the fifth point of each block on.
    const double c = 8;
    std::vector<double> x(12, c), y(12);
    Derivative8(x, y, 6);
    EXPECT_EQ(y, (std::vector<double>{2, 3, 3, 2, 0, 0, 2, 3, 3, 2, 0, 0}));
    // A block shorter than five points gets only its first formulas.
    std::vector<double> x3(3, c), y3(3);
    Derivative8(x3, y3, 0);
    EXPECT_EQ(y3, (std::vector<double>{2, 3, 3}));
}

TEST(Derivative8, RampGivesSixStepsOverEight) {
    // x = n: (2n + (n-1) - (n-3) - 2(n-4)) / 8 = 10 / 8 from the fifth point on.
    std::vector<double> x(8), y(8);
    for (size_t i = 0; i < 8; ++i) x[i] = static_cast<double>(i);
    Derivative8(x, y, 0);
    for (size_t i = 4; i < 8; ++i) EXPECT_DOUBLE_EQ(y[i], 10.0 / 8) << i;
    EXPECT_DOUBLE_EQ(y[3], (2 * 3 + 2 - 0) / 8.0);
}

} // namespace
