#pragma once
// The mooring-line overlay chart (ODX): the loggers' first five channels in blocks of five, ordered by
// position, with the positions in the chart's integer list; the derived "Floating", "Loose" and
// "DepthCenter" signals; and the loggers' states at one instant for the view.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "charts/overlay_chart_data.h"
#include "field/mooring_line.h"

namespace ws {

inline constexpr int32_t MooringBlockSize = 5;
inline constexpr int32_t MooringMaxLoggers = 255;

// A logger data document with more than 4 channels: channel 1 of the "Depth" group, channels 2 to 4
// "Tilt-X", "Tilt-Y", "Tilt-Z".
bool IsMooringLogger(const TSignalDocument& document);

struct TMooringLoggerSource {
    std::string Name;                         // the recorder's name in the list (its project)
    TSignalDocument* Data = nullptr;          // the logger's data document (only read)
    int32_t Position = 0;                     // along the line, in the depth unit
};

// The chart, unsaved and in no project. ws::Error, naming the logger, for: no logger, more than 255,
// a document that is no depth/tilt logger, two loggers at one position, depth units that differ, an
// end before the start. History: the first logger's history and one line naming the loggers.
std::unique_ptr<TOverlayChartData> BuildMooringLineChart(std::vector<TMooringLoggerSource> loggers,
                                                         std::optional<double> from, std::optional<double> to);

// The number of logger blocks when the document is a mooring-line chart (at least one complete block,
// each with the depth and tilt units at offsets 1 to 4, one position per block), else 0.
int32_t MooringBlockCount(const TSignalDocument& document, std::span<const int32_t> positions);

// The derived quantities at one instant.
struct TMooringInstant {
    double Time = 0;
    int32_t Number = 0;
    double Floating = 0;
    double Slack = 0;
    double CenterDepth = 0;
};

// Walks the instants: the first logger's depth times that every logger has. depths: the depth
// points of each logger, ordered by position.
void ForEachMooringInstant(std::span<const std::span<const SignalPoint>> depths, std::span<const double> positions,
                           const std::function<void(const TMooringInstant&)>& sink);

// Appends "Floating", "Loose" and "DepthCenter" (in the first logger's depth unit) to a mooring-line
// chart whose signal count is a whole number of blocks; in memory only. False when the chart is no
// mooring-line chart or already has them.
bool AddMooringDerivedSignals(TOverlayChartData& chart);

// The derived signals of a mooring-line chart, or -1: the index of "Floating" (then "Loose",
// "DepthCenter").
int32_t MooringDerivedSignal(const TSignalDocument& chart, int32_t blocks);

// The loggers having a depth and three tilts at time t, in block order; out is reused.
void MooringStatesAt(const TSignalDocument& chart, int32_t blocks, std::span<const int32_t> positions, double t,
                     std::vector<TMooringLoggerState>& out);

} // namespace ws
