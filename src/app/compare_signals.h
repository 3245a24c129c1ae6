#pragma once
// "Compare Signals": each point of a signal against another signal's value at that time; a signal
// chart with the 0/1 outcome and the measure.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "charts/signal_chart_data.h"
#include "statistics/signal_comparison.h"

namespace ws {

class TSignalDocument;

struct TCompareSignalsRequest {
    std::filesystem::path Chart, Other;        // signal charts
    TSignalDocument* Document = nullptr;       // the workbench: the open source chart (Chart unused)
    TSignalDocument* OtherDocument = nullptr;  // the workbench: the chosen chart, loaded (Other unused)
    int32_t SignalIndex = 0, OtherSignalIndex = 0;
    TComparisonParameters Parameters;
    std::filesystem::path Output;              // SDX; with documents: empty keeps the chart unsaved
};

struct TCompareSignalsResult {
    int64_t Points = 0, Ones = 0;
    std::unique_ptr<TSignalChartData> Chart;   // when nothing was saved: the chart to show
};

// ws::Error for signals of different unit symbols, an empty signal, a signal index out of range, an
// output that is not *.SDX or is an input; nothing is written then.
TCompareSignalsResult CompareSignalsChart(const TCompareSignalsRequest& request);

} // namespace ws
