// Central and trailing moving averages on cases worked out by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/errors.h"
#include "numerics/moving_average.h"

using namespace ws;

namespace {

TEST(CentralMovingAverage, HandCases) {
    struct Case {
        const char* what;
        std::vector<double> x;
        int64_t window, repeats;
        std::vector<double> expected;
    };
    const Case cases[] = {
        // W = 3: one back, one ahead.
        {"W=3", {1, 2, 3, 4, 5}, 3, 1, {1.5, 2, 3, 4, 4.5}},
        // W = 4: two back, one ahead; point 2 = mean(0..3), point 3 = mean(1..4), last = mean(2..4).
        {"W=4", {1, 2, 4, 8, 16}, 4, 1, {1.5, 7.0 / 3, 3.75, 7.5, 28.0 / 3}},
        // W = 1 changes nothing.
        {"W=1", {3, -1, 7}, 1, 4, {3, -1, 7}},
        // W = 10 on three points is reduced to 5: every point the mean of all three.
        {"W=10 on 3 points", {3, 6, 9}, 10, 1, {6, 6, 6}},
        // Two passes of W = 3 on 0, 0, 3, 0, 0: 0, 1, 1, 1, 0, then 0.5, 2/3, 1, 2/3, 0.5.
        {"R=2", {0, 0, 3, 0, 0}, 3, 2, {0.5, 2.0 / 3, 1, 2.0 / 3, 0.5}},
        // No repetitions copy.
        {"R=0", {1, 5}, 3, 0, {1, 5}},
        {"empty", {}, 3, 1, {}},
    };
    std::vector<double> scratch;
    for (const Case& c : cases) {
        std::vector<double> y(c.x.size());
        CentralMovingAverage(c.x, y, c.window, c.repeats, scratch);
        ASSERT_EQ(y.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], c.expected[i], 1e-14) << c.what << " point " << i;
    }
}

TEST(CentralMovingAverage, MatchesTheWindowMeanWrittenOut) {
    // Every point the plain mean of the points p - W/2 ... p + (W - W/2 - 1) that exist (W limited to
    // 2m - 1), for short and long signals and windows, through the start, middle and end regions.
    std::vector<double> scratch;
    for (size_t m : {1u, 2u, 5u, 7u, 40u, 3000u}) {
        std::vector<double> x(m);
        for (size_t i = 0; i < m; ++i) x[i] = std::sin(0.7 * static_cast<double>(i)) * 100 + static_cast<double>(i % 13);
        for (int64_t w : {1, 2, 3, 6, 11, 101, 5000}) {
            std::vector<double> y(m);
            CentralMovingAverage(x, y, w, 1, scratch);
            const size_t width = std::min<size_t>(static_cast<size_t>(w), 2 * m - 1);
            const size_t back = width / 2, ahead = width - back - 1;
            for (size_t p = 0; p < m; ++p) {
                const size_t lo = p > back ? p - back : 0, hi = std::min(m - 1, p + ahead);
                double sum = 0;
                for (size_t i = lo; i <= hi; ++i) sum += x[i];
                const double expected = sum / static_cast<double>(hi - lo + 1);
                ASSERT_NEAR(y[p], expected, 1e-11 * (1 + std::fabs(expected))) << "m=" << m << " W=" << w << " p=" << p;
            }
        }
    }
}

TEST(CentralMovingAverage, InPlaceGivesTheSame) {
    std::vector<double> x = {4, 8, 1, 9, 2, 7}, y(6), scratch;
    CentralMovingAverage(x, y, 3, 2, scratch);
    CentralMovingAverage(x, x, 3, 2, scratch);
    EXPECT_EQ(x, y);
}

TEST(TrailingMovingAverage, HandCases) {
    struct Case {
        const char* what;
        std::vector<double> x;
        int64_t length, block;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"L=3", {3, 6, 9, 12}, 3, 0, {3, 4.5, 6, 9}},
        {"L=1", {3, 6, 9}, 1, 0, {3, 6, 9}},
        // Blocks of 3 restart the mean: 3, 4.5, 6 | 12, 13, 14.
        {"blocks", {3, 6, 9, 12, 14, 16}, 5, 3, {3, 4.5, 6, 12, 13, 14}},
        {"L beyond the signal", {2, 4}, 10, 0, {2, 3}},
    };
    for (const Case& c : cases) {
        std::vector<double> y(c.x.size());
        TrailingMovingAverage(c.x, y, c.length, c.block);
        for (size_t i = 0; i < y.size(); ++i) EXPECT_NEAR(y[i], c.expected[i], 1e-14) << c.what << " point " << i;
    }
}

TEST(MovingAverage, WindowsBelowOneAreRefused) {
    std::vector<double> x = {1, 2}, y(2), scratch;
    EXPECT_THROW(CentralMovingAverage(x, y, 0, 1, scratch), Error);
    EXPECT_THROW(CentralMovingAverage(x, y, 3, -1, scratch), Error);
    EXPECT_THROW(TrailingMovingAverage(x, y, 0, 0), Error);
}

} // namespace
