#pragma once
// Overlay statistics: statistics across the signals of an overlay chart that share one unit, at every
// time stamp, as an overlay statistics chart (STO) and optionally as CSV rows.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace ws {

struct TOverlayStatisticsRequest {
    std::filesystem::path Chart;          // an overlay chart (ODX)
    std::vector<int32_t> Signals;         // empty: every signal with the unit of signal 0
    std::optional<double> From, To;       // default: the included signals' first and last times
    bool Interpolate = false;             // "Interpolate Signals"
    std::filesystem::path Output;         // the STO chart
    std::filesystem::path Csv;            // empty: no CSV
};

struct TOverlayStatisticsResult {
    int32_t Rows = 0;
    int32_t Signals = 0;
};

// ws::Error for a chart that is no overlay chart, a signal index out of range, signals of different
// units, or an output that cannot be written (nothing is then left behind).
TOverlayStatisticsResult OverlayStatisticsToChart(const TOverlayStatisticsRequest& request);

} // namespace ws
