#pragma once
// The "Statistics" box of the logger data and signal windows: largest and smallest value (first
// occurrence) with their times, and the mean, over the points of a series within the visible time range.
#include <string>

#include "charts/envelope_pyramid.h"

namespace ws::ui {

class TSignalPlottable;

struct TTimeWindowStatistics {
    std::string SeriesTitle;
    TRangeStatistics Range;
    double MaxTime = 0, MinTime = 0;
    double Mean = 0;  // sum / count, 0 without points
};

// Over the points of the series whose times lie in [from, to].
TTimeWindowStatistics ComputeTimeWindowStatistics(const TSignalPlottable& series, double from, double to);

// "Time-Window Statistics for <title>", "Max: <v> at <time>", "Min: <v> at <time>", "Average: <mean>";
// a series without a value gives "Max: " and "Min: " alone.
std::string TimeWindowStatisticsText(const TTimeWindowStatistics& s, int decimals,
                                     const std::string& timeFormat = "dd.mm.yyyy hh:nn:ss");

} // namespace ws::ui
