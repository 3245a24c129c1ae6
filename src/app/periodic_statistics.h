#pragma once
// Time-averaging statistics of one signal per period, written as a statistics chart and optionally as
// CSV rows.
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/operation_runner.h"
#include "operations/time_statistics_filter.h"

namespace ws {

class TStatisticsChartData;

struct TPeriodicStatisticsRequest {
    std::filesystem::path Chart;
    int32_t SignalIndex = 0;
    TTimePeriod Period;
    bool TimeWeighted = false, Interpolate = false, ShowEmptyPeriods = false;
    std::filesystem::path Output;  // the statistics chart (STA)
    std::filesystem::path Csv;     // empty: no CSV
};

struct TPeriodicStatisticsResult {
    bool Cancelled = false;  // nothing was written
    int32_t PeriodCount = 0;
    std::string PeriodName;  // "1 Day", "6 Hours" ...
};

// ws::Error "No output file given (-o)", "Error: the chart offers no signal for statistics",
// "Signal index I is out of range: ...", "Not enough memory for the statistics: ...", the operation's
// error or the reading error. Outputs that are the chart or each other, or that cannot be written, are
// refused before anything is read; each file is written whole or not at all, and a chart this run
// created goes again when the CSV fails. The periods are written as they are computed, so memory does
// not grow with their number. A stop (StopRequested, the operation's cancel) seen at any stage up to
// the commit gives Cancelled with nothing written.
TPeriodicStatisticsResult PeriodicStatisticsToChart(const TPeriodicStatisticsRequest& request,
                                                    const TOperationRunner& run);

// One row per period: its start, then one column per result signal, full precision.
std::string StatisticsCsv(const TStatisticsChartData& chart);

} // namespace ws
