#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "core/errors.h"
#include "statistics/event_statistics.h"

using namespace ws;

// Own namespace: test files are compiled in batches, and each keeps its helpers to itself.
namespace event_statistics_test_file {

namespace {

constexpr double Min = 1.0 / 1440;
constexpr double Hour = 1.0 / 24;
constexpr double T0 = 45000;  // a midnight

// Column of a statistic in the rows (layout order).
enum Col { Max = 0, MinV = 1, Middle = 2, Occurrences = 3, Total = 4, Mean = 5, RelDur = 12 };

std::vector<TEventStatisticsRow> Periods(const std::vector<TEventOccurrence>& occ, TEventStatisticsOptions o) {
    std::vector<TEventStatisticsRow> rows;
    ComputeEventStatistics(occ, o, [&](const TEventStatisticsRow& r) { rows.push_back(r); });
    return rows;
}

TEventStatisticsOptions Hourly(bool amplitude, bool split = true) {
    TEventStatisticsOptions o;
    o.PeriodType = TTimePeriodType::tpHour;
    o.PeriodValue = 1;
    o.Amplitude = amplitude;
    o.Split = split;
    return o;
}

} // namespace

TEST(EventStatistics, TenMinuteOccurrenceAcrossAnHour) {
    // Hand values: 6 + 4 minutes (starts 00:54) and 4 + 6 minutes (starts 00:56), both 600 s.
    struct Case {
        const char* label;
        double start;
        bool split;
        double first, second;  // totals of the two hours, seconds
    } cases[] = {
        {"6/4 whole", 54 * Min, false, 600, 0},
        {"4/6 whole", 56 * Min, false, 0, 600},
        {"6/4 split", 54 * Min, true, 360, 240},
        {"4/6 split", 56 * Min, true, 240, 360},
    };
    for (const Case& c : cases) {
        const auto rows = Periods({{T0 + c.start, T0 + c.start + 10 * Min, 1}}, Hourly(false, c.split));
        ASSERT_EQ(rows.size(), 2u) << c.label;
        EXPECT_EQ(rows[0].Start, T0) << c.label;
        EXPECT_NEAR(rows[1].Start, T0 + Hour, 1e-9) << c.label;
        EXPECT_EQ(rows[0].Values[Total], c.first) << c.label;
        EXPECT_EQ(rows[1].Values[Total], c.second) << c.label;
    }
}

TEST(EventStatistics, AmplitudesCountOnceInThePeriodOfTheirStart) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<TEventOccurrence> occ = {
        {T0 + 50 * Min, T0 + 70 * Min, 4},         // spans two hours: counts in the first only
        {T0 + 10 * Min, T0 + 12 * Min, 2},
        {T0 + Hour, T0 + Hour, 9},                 // zero length on a boundary: the hour it starts
        {T0 + 3 * Hour + 5 * Min, T0 + 3 * Hour + 6 * Min, nan},  // no amplitude: joins nothing
        {T0 + 3 * Hour + 7 * Min, T0 + 3 * Hour + 9 * Min, 6},
    };
    const auto rows = Periods(occ, Hourly(true));
    ASSERT_EQ(rows.size(), 4u);  // 00, 01, 02 (empty), 03
    EXPECT_EQ(rows[0].Values[Occurrences], 2);
    EXPECT_EQ(rows[0].Values[Max], 4);
    EXPECT_EQ(rows[0].Values[MinV], 2);
    EXPECT_EQ(rows[0].Values[Mean], 3);
    EXPECT_EQ(rows[1].Values[Occurrences], 1);
    EXPECT_EQ(rows[1].Values[Max], 9);
    for (double v : rows[2].Values) EXPECT_EQ(v, 0);  // a period without occurrences: all 0
    EXPECT_EQ(rows[3].Values[Occurrences], 1);
    EXPECT_EQ(rows[3].Values[Total], 6);
}

TEST(EventStatistics, RelativeDurationAndAtLeastOnePeriod) {
    // Two occurrences of 15 and 30 minutes within 00:00-01:00; the span runs 00:10-00:55.
    const std::vector<TEventOccurrence> occ = {{T0 + 10 * Min, T0 + 25 * Min, 1}, {T0 + 25 * Min, T0 + 55 * Min, 1}};
    TEventStatisticsOptions o = Hourly(false);
    auto rows = Periods(occ, o);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].Values[RelDur], 2700.0 / 2700 * 100, 1e-9);  // span limited to 00:10-00:55
    o.UseWholePeriod = true;
    rows = Periods(occ, o);
    EXPECT_NEAR(rows[0].Values[RelDur], 2700.0 / 3600 * 100, 1e-9);
    // One zero-length occurrence exactly on a boundary still gets its period.
    rows = Periods({{T0, T0, 5}}, Hourly(true));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Values[Occurrences], 1);
}

TEST(EventStatistics, TooManyPeriodsAreRefusedWithAMessage) {
    TEventStatisticsOptions o;
    o.PeriodType = TTimePeriodType::tpSec;
    o.PeriodValue = 1;
    const std::vector<TEventOccurrence> occ = {{T0, T0 + 1, 1}, {T0 + 365, T0 + 365.5, 1}};
    EXPECT_GT(EventStatisticsPeriodCount(occ, o), MaxEventStatisticsPeriods);
    try {
        Periods(occ, o);
        FAIL() << "a year of seconds was not refused";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Too many periods"), std::string::npos) << e.what();
    }
    o.PeriodType = TTimePeriodType::tpMin;  // a year of minutes is fine
    EXPECT_LE(EventStatisticsPeriodCount(occ, o), MaxEventStatisticsPeriods);
    o.PeriodType = TTimePeriodType::tpPoint;
    EXPECT_THROW(Periods(occ, o), Error);
}

TEST(EventStatistics, SweepAgreesWithAPerPeriodScan) {
    // Reference: every period scanned over every occurrence, as the rules read.
    std::vector<TEventOccurrence> occ;
    uint32_t seed = 11;
    auto rnd = [&] { return (seed = seed * 1664525u + 1013904223u) / 4294967296.0; };
    for (int i = 0; i < 400; ++i) {
        const double s = T0 + rnd() * 2;  // two days
        occ.push_back({s, s + rnd() * 3 * Hour, rnd() * 10});
    }
    for (bool split : {true, false}) {
        const auto rows = Periods(occ, Hourly(false, split));
        std::vector<bool> used(occ.size(), false);
        for (const auto& r : rows) {
            const double s = r.Start, e = s + Hour;
            double total = 0;
            int n = 0;
            for (size_t i = 0; i < occ.size(); ++i) {
                if (used[i]) continue;
                const long long k = std::llround((std::min(occ[i].End, e) - std::max(occ[i].Start, s)) * 86400);
                if (k <= 0) continue;
                if (split) {
                    total += static_cast<double>(k), ++n;
                } else {
                    const long long full = std::llround((occ[i].End - occ[i].Start) * 86400);
                    if (k == std::llround(Hour * 86400) || k >= full - k) total += static_cast<double>(full), ++n, used[i] = true;
                }
            }
            EXPECT_EQ(r.Values[Occurrences], n) << split << " " << r.Start;
            EXPECT_NEAR(r.Values[Total], total, 1e-6) << split << " " << r.Start;
        }
    }
}
}  // namespace event_statistics_test_file
