#pragma once
// What every signal action's use case shares: the source signal (a chart file, or a chart the workbench
// holds open) and where the result goes (a signal chart file, or back to the caller unsaved).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "charts/signal_chart_data.h"

namespace ws {

class TSignalDocument;
struct TActionSignal;

struct TSignalActionTarget {
    std::filesystem::path Chart;          // the source chart file (SDX, DAT, ODX, STA)
    TSignalDocument* Document = nullptr;  // the workbench: the open source chart (Chart unused)
    int32_t SignalIndex = 0;
    std::filesystem::path Output;         // the signal chart to write (SDX); with Document: unused
};

struct TSignalActionResult {
    std::unique_ptr<TSignalChartData> Chart;  // with Document: the unsaved result chart
    std::filesystem::path Written;            // the file written, when one was
    int32_t PointCount = 0;
};

// Takes the source signal ("The signal has no points" when empty), lets compute make the result chart,
// and writes it to Output or hands it back. The output is checked before anything is read: "No output
// file given (-o)", "The signal chart must be named *.SDX", an output that is the input. On any error
// nothing is written.
TSignalActionResult RunSignalAction(const TSignalActionTarget& target,
                                    const std::function<std::unique_ptr<TSignalChartData>(const TActionSignal&)>& compute);

} // namespace ws
