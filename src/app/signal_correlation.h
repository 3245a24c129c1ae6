#pragma once
// "Signal Correlation" of two signals, written as an overlay chart (or handed back to the workbench
// unsaved), with the coefficients of their values at shared times.
#include <filesystem>
#include <memory>

#include "actions/signal_correlation.h"
#include "app/signal_action.h"

namespace ws {

struct TCorrelationRequest {
    TSignalActionTarget Target;               // Output: the overlay chart to write (ODX)
    std::filesystem::path With;               // the chart of the second signal
    TSignalDocument* WithDocument = nullptr;  // the workbench: the chosen chart, fully loaded
    int32_t WithSignal = 0;
};

struct TCorrelationResult {
    std::unique_ptr<TSignalDocument> Chart;   // with Target.Document: the unsaved chart
    std::filesystem::path Written;
    TCorrelationCoefficients Coefficients;
    int32_t PointsA = 0, PointsB = 0;
};

// ws::Error with the reason: "No output file given (-o)", "The correlation chart must be named *.ODX",
// an output that is an input, unreadable charts, "The signal has no points" for an empty first signal;
// nothing is written then.
TCorrelationResult CorrelateSignalCharts(const TCorrelationRequest& request);

} // namespace ws
