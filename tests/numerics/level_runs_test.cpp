#include "numerics/level_runs.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <string>
#include <vector>

#include "core/errors.h"

namespace ws {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// (level, start, end) of each run, comparable and printable.
std::vector<std::array<int32_t, 3>> Triples(const std::vector<TLevelRun>& runs) {
    std::vector<std::array<int32_t, 3>> out;
    for (const TLevelRun& r : runs) out.push_back({r.Level, r.StartPoint, r.EndPoint});
    return out;
}

std::vector<double> Seconds(std::initializer_list<double> seconds) {
    std::vector<double> days;
    for (double s : seconds) days.push_back(s / 86400.0);
    return days;
}

std::vector<double> Steps(size_t n) {
    std::vector<double> t(n);
    for (size_t i = 0; i < n; ++i) t[i] = static_cast<double>(i);  // one day apart
    return t;
}

// Expected runs worked out by hand: a stretch starts at the last point of the one before (point 0 for
// the first) and ends at its own last point.
TEST(LevelRuns, StretchesByHand) {
    const std::vector<double> bands{0, 10, 20};  // level 1 below 10, 2 from 10, 3 from 20
    struct Case {
        const char* name;
        std::vector<double> lower, values, times;
        double cutSeconds;
        std::vector<TLevelRun> expected;
    } cases[] = {
        {"three levels and back", bands, {5, 6, 15, 16, 25, 5}, {}, 0, {{1, 0, 1}, {2, 1, 3}, {3, 3, 4}, {1, 4, 5}}},
        {"one plateau", bands, {12, 13, 14}, {}, 0, {{2, 0, 2}}},
        {"a single point", bands, {25}, {}, 0, {{3, 0, 0}}},
        {"no points", bands, {}, {}, 0, {}},
        {"a bound belongs to the level above it", bands, {9.5, 10, 20}, {}, 0, {{1, 0, 0}, {2, 0, 1}, {3, 1, 2}}},
        {"below the lowest bound is level 1", bands, {-5, 3}, {}, 0, {{1, 0, 1}}},
        {"NaN is level 1", bands, {5, kNaN, 15}, {}, 0, {{1, 0, 1}, {2, 1, 2}}},
        {"last point alone at the edge", bands, {5, 5, 5, 15}, {}, 0, {{1, 0, 2}, {2, 2, 3}}},
        {"one level holds everything", {0}, {-1e9, 0, 1e9, kNaN}, {}, 0, {{1, 0, 3}}},
        // Descending bounds: BandLevel gives 5 -> 1, 15 -> 3 (reaches L[2] = 10), 25 -> 3.
        {"bounds out of order", {0, 20, 10}, {5, 15, 25}, {}, 0, {{1, 0, 0}, {3, 0, 2}}},
        // A 180 s gap ends the first stretch; the point after it is skipped and starts the next one.
        {"cut at a gap", bands, {5, 5, 5, 5, 5, 5}, Seconds({0, 10, 20, 200, 210, 220}), 60, {{1, 0, 2}, {1, 3, 5}}},
        {"gaps within the cut interval", bands, {5, 5, 5}, Seconds({0, 50, 100}), 60, {{1, 0, 2}}},
        {"no cut ignores gaps", bands, {5, 5, 5}, Seconds({0, 1000, 2000}), 0, {{1, 0, 2}}},
    };
    for (const Case& c : cases) {
        const std::vector<double> times = c.times.empty() ? Steps(c.values.size()) : c.times;
        std::vector<TLevelRun> runs{{9, 9, 9}};  // appended to, never cleared
        const int64_t count = DetectLevelRuns(times, c.values, c.lower, c.cutSeconds, runs);
        EXPECT_EQ(count, static_cast<int64_t>(c.expected.size())) << c.name;
        std::vector<TLevelRun> expected{{9, 9, 9}};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(Triples(runs), Triples(expected)) << c.name;
    }
}

TEST(LevelRuns, BandLevelByHand) {
    const std::vector<double> lower{0, 10, 20};
    struct Case {
        double x;
        int32_t level;
    } cases[] = {{-1, 1}, {0, 1}, {9.999, 1}, {10, 2}, {19.5, 2}, {20, 3}, {1e300, 3}, {kNaN, 1}};
    for (const Case& c : cases) EXPECT_EQ(BandLevel(c.x, lower), c.level) << c.x;
    EXPECT_EQ(BandLevel(5, {}), 1);
}

TEST(LevelRuns, RejectsMissingBoundsAndMismatchedArrays) {
    std::vector<TLevelRun> runs;
    const std::vector<double> v{1, 2}, t{0, 1}, shortTimes{0};
    try {
        DetectLevelRuns(t, v, {}, 0, runs);
        ADD_FAILURE() << "no error without bounds";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Too few levels defined");
    }
    const std::vector<double> lower{0};
    EXPECT_THROW(DetectLevelRuns(shortTimes, v, lower, 0, runs), Error);
    EXPECT_TRUE(runs.empty());
}

} // namespace
} // namespace ws
