#pragma once
// "Signal Correlation" of two signals, written as an overlay chart (or handed back to the workbench
// unsaved), with the coefficients of their values at shared times.
#include <filesystem>
#include <memory>
#include <optional>

#include "actions/signal_correlation.h"
#include "app/signal_action.h"

namespace ws {

struct TCorrelationRequest {
    TSignalActionTarget Target;               // Output: the overlay chart to write (ODX)
    std::filesystem::path With;               // the chart of the second signal
    TSignalDocument* WithDocument = nullptr;  // the workbench: the chosen chart, fully loaded
    int32_t WithSignal = 0;
    // Coefficients per period as well (points of the coefficient series); none: only over all pairs.
    std::optional<TTimePeriod> Period;
};

struct TCorrelationResult {
    std::unique_ptr<TSignalDocument> Chart;   // with Target.Document: the unsaved chart
    std::filesystem::path Written;
    TCorrelationCoefficients Coefficients;
    int32_t PointsA = 0, PointsB = 0;
};

// ws::Error with the reason: "No output file given (-o)", "The correlation chart must be named *.ODX",
// "The period length must be at least 1", an output that is an input, unreadable charts, "The signal has no points" for an empty first signal;
// nothing is written then.
TCorrelationResult CorrelateSignalCharts(const TCorrelationRequest& request);

} // namespace ws
