#pragma once
// Overlay statistics: statistics across the signals of an overlay chart at every instant, one row per
// time stamp, from a merge of the signals' points in time order.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "model/signal_point.h"

namespace ws {

// "Max", "Min", "Middle", "Mean", "Median", "Range", "Total", "Std. dev.", "RSD", "Points", "Kurtosis",
// "Skewness", "Mode", "Variance".
inline constexpr std::array<int32_t, 14> OverlayStatisticsLayout = {0, 1, 13, 2, 10, 12, 11, 4, 15, 5, 7, 8, 3, 16};

struct TOverlayStatisticsRow {
    double Time = 0;
    std::array<double, 14> Values{};
};

// The points of a signal (in time order) with from <= time <= to.
std::span<const SignalPoint> OverlayWindow(std::span<const SignalPoint> points, double from, double to);

// Every signal's points with from <= time <= to (points in time order). Without interpolation, each
// time stamp gets the statistics of the values of the signals that have a point at exactly that time.
// With interpolation, every signal also contributes at the other signals' time stamps that lie within
// its own first and last point, its value interpolated linearly there (no values beyond its ends).
void MergeOverlayStatistics(std::span<const std::span<const SignalPoint>> signals, double from, double to,
                            bool interpolate, const std::function<void(const TOverlayStatisticsRow&)>& row);

} // namespace ws
