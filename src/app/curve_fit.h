#pragma once
// "Regression Curve Fit": one signal modelled against elapsed time within each period, with residual
// series, written as a curve fit chart (FIT).
#include <cstdint>
#include <filesystem>
#include <memory>

#include "operations/time_statistics_filter.h"
#include "charts/overlay_chart_data.h"
#include "statistics/curve_fit.h"

namespace ws {

class TSignalDocument;

struct TCurveFitRequest {
    std::filesystem::path Chart;
    TSignalDocument* Document = nullptr;  // the workbench: the open chart (Chart unused)
    int32_t SignalIndex = 0;
    TTimePeriod Period{TTimePeriodType::tpHour, 1};
    std::filesystem::path Output;         // the FIT chart; with a document, empty keeps it unsaved
};

struct TCurveFitResult {
    TCurveFitAnalysis Analysis;
    size_t Points = 0;
    std::unique_ptr<TOverlayChartData> Chart;  // when nothing was saved
};

// ws::Error: no output, a signal index out of range, "The signal has no points", "Not enough memory
// for the curve fit: ...", reading and writing errors; nothing is written then.
TCurveFitResult RunCurveFit(const TCurveFitRequest& request);

} // namespace ws
