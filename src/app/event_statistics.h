#pragma once
// Event statistics: the amplitudes or durations of one event or pattern type of a chart summarised
// per period, as an event period statistics chart (STE) for event charts or a pattern period
// statistics chart (STP) for pattern charts, and optionally as CSV rows.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "operations/time_statistics_filter.h"

namespace ws {

class TStatisticsChartData;
class TWavesifterResultData;

struct TEventStatisticsRequest {
    std::filesystem::path Chart;  // ESX, MEX, PSX or MPX
    std::string TypeName;         // the event or pattern type
    TTimePeriod Period;
    bool Durations = false;       // "Duration" instead of "Amplitude"
    bool Split = true;            // "Split events over periods" (durations only)
    bool UseWholePeriod = false;  // "Use whole period in Rel. dur."
    std::filesystem::path Output; // the statistics chart
    std::filesystem::path Csv;    // empty: no CSV
};

struct TEventStatisticsResult {
    int32_t PeriodCount = 0;
    std::string Kind;         // "STE" or "STP"
};

// The statistics chart of a type of a loaded event or pattern chart (not saved; the request's files
// are not used), in the document's project, with the document's history and the statistics' block.
// The workbench calls it on the open chart. ws::Error "Error" for a chart without types, "No event or
// pattern type named ..." for an unknown type, the period limit's message.
std::unique_ptr<TStatisticsChartData> EventStatisticsChart(TWavesifterResultData& document,
                                                           const TEventStatisticsRequest& request);

// Reads the chart, computes and writes the outputs; each is written whole or not at all, and a chart
// this run created goes again when the CSV cannot be written.
TEventStatisticsResult EventStatisticsToChart(const TEventStatisticsRequest& request);

} // namespace ws
