#pragma once
// Event statistics: the amplitudes or durations of one event or pattern type's occurrences summarised
// per period, in one sweep over the occurrences sorted by start.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "operations/time_statistics_filter.h"

namespace ws {

// "Max", "Min", "Middle", "Occurrences", "Total", "Mean", "Median", "Std. dev.", "RSD", "Mode",
// "Variance", "Range"; duration mode adds "Rel. Dur." (14).
inline constexpr std::array<int32_t, 12> EventStatisticsLayout = {0, 1, 13, 9, 11, 2, 10, 4, 15, 3, 16, 12};
inline constexpr std::array<int32_t, 13> EventDurationStatisticsLayout = {0, 1, 13, 9, 11, 2, 10, 4, 15, 3, 16, 12, 14};

// More periods than this are refused before anything is computed (seconds over a year would be 31.6
// million periods of mostly zeros).
inline constexpr int64_t MaxEventStatisticsPeriods = 1'000'000;

struct TEventOccurrence {
    double Start = 0;
    double End = 0;
    double Amplitude = 0;  // NaN: not computed; such an amplitude joins no period
};

struct TEventStatisticsOptions {
    TTimePeriodType PeriodType = TTimePeriodType::tpHour;
    int32_t PeriodValue = 1;
    bool Amplitude = true;        // "Amplitude"; otherwise "Duration"
    bool Split = true;            // "Split events over periods" (duration mode)
    bool UseWholePeriod = false;  // "Use whole period in Rel. dur."
};

// One row per period: its start and one value per entry of the mode's layout.
struct TEventStatisticsRow {
    double Start = 0;
    std::array<double, 13> Values{};
};

// The number of periods the occurrences span (at least 1 when there is an occurrence).
int64_t EventStatisticsPeriodCount(std::span<const TEventOccurrence> occurrences, const TEventStatisticsOptions& options);

// Calls row for every period in time order. Periods: from the period holding the earliest start while
// the period starts before the latest end (and at least one). Amplitude mode: an occurrence counts in
// the period holding its start (the first period it overlaps; a zero-length occurrence on a boundary
// belongs to the period it starts). Duration mode with split: every occurrence adds its overlap with the
// period in whole seconds when above 0. Without split: the full duration counts once, in the first
// period that holds at least half of it or that it covers completely. A period without values has every
// statistic 0. ws::Error when the periods would exceed MaxEventStatisticsPeriods, or for a period type
// that cuts no time (points, whole).
void ComputeEventStatistics(std::span<const TEventOccurrence> occurrences, const TEventStatisticsOptions& options,
                            const std::function<void(const TEventStatisticsRow&)>& row);

} // namespace ws
