/*
 * Checks MergeOverlayStatistics on two signals whose time stamps only partly coincide: one row per
 * distinct time, with and without interpolation, and a from/to window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "statistics/overlay_statistics.h"

using namespace ws;

namespace {

// Holds only the statistics slots the test reads: Values[0], [1], [3] and [9] as max, min, mean
// and point count.
struct Row {
    double time, max, min, mean, points;
};

std::vector<Row> Merge(const std::vector<std::vector<SignalPoint>>& signals, bool interpolate, double from = -1e9,
                       double to = 1e9) {
    std::vector<std::span<const SignalPoint>> s(signals.begin(), signals.end());
    std::vector<Row> rows;
    // Rows are kept in callback order, so the expected tables assume ascending time.
    MergeOverlayStatistics(s, from, to, interpolate, [&](const TOverlayStatisticsRow& r) {
        rows.push_back({r.Time, r.Values[0], r.Values[1], r.Values[3], r.Values[9]});
    });
    return rows;
}

} // namespace

TEST(OverlayStatistics, MergesByExactTimeAndInterpolatesWithinEachSignal) {
    // A: 1, 3, 5 at 1, 2, 3; B: 10, 20, 30 at 1.5, 2, 4. Hand values per time stamp.
    const std::vector<std::vector<SignalPoint>> s = {
        {MakePoint(1, 1, 1.0), MakePoint(2, 3, 2.0), MakePoint(3, 5, 3.0)},
        {MakePoint(1, 10, 1.5), MakePoint(2, 20, 2.0), MakePoint(3, 30, 4.0)}};
    struct Case {
        const char* label;
        bool interpolate;
        std::vector<Row> rows;
    } cases[] = {
        // Time stamps that never coincide give one value each ("Points" 1).
        {"exact", false, {{1, 1, 1, 1, 1}, {1.5, 10, 10, 10, 1}, {2, 20, 3, 11.5, 2}, {3, 5, 5, 5, 1}, {4, 30, 30, 30, 1}}},
        // A at 1.5 is 2; B at 3 is 25; nothing beyond a signal's own ends.
        {"interpolated", true, {{1, 1, 1, 1, 1}, {1.5, 10, 2, 6, 2}, {2, 20, 3, 11.5, 2}, {3, 25, 5, 15, 2}, {4, 30, 30, 30, 1}}},
    };
    for (const Case& c : cases) {
        const auto rows = Merge(s, c.interpolate);
        ASSERT_EQ(rows.size(), c.rows.size()) << c.label;
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].time, c.rows[i].time) << c.label << " " << i;
            EXPECT_EQ(rows[i].max, c.rows[i].max) << c.label << " " << i;
            EXPECT_EQ(rows[i].min, c.rows[i].min) << c.label << " " << i;
            // Only the mean is a computed quotient, so it alone gets a tolerant comparison.
            EXPECT_DOUBLE_EQ(rows[i].mean, c.rows[i].mean) << c.label << " " << i;
            EXPECT_EQ(rows[i].points, c.rows[i].points) << c.label << " " << i;
        }
    }
    // The window keeps only from <= time <= to.
    const auto window = Merge(s, false, 1.5, 3);
    // Times 1.5, 2 and 3 remain, so both window ends are inclusive.
    ASSERT_EQ(window.size(), 3u);
    EXPECT_EQ(window.front().time, 1.5);
    EXPECT_EQ(window.back().time, 3);
}
