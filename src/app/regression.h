#pragma once
// "Regression Analysis": signal B modelled from signal A and A from B, period by period, written as a
// regression chart (REA) and a coefficient file R<n>.txt.
#include <cstdint>
#include <filesystem>
#include <memory>

#include "operations/time_statistics_filter.h"
#include "charts/overlay_chart_data.h"
#include "statistics/regression_analysis.h"

namespace ws {

class TSignalDocument;

struct TRegressionRequest {
    std::filesystem::path ChartA, ChartB;            // chart files (SDX, DAT, ODX ...)
    TSignalDocument* DocumentA = nullptr;            // the workbench: open charts (the paths unused)
    TSignalDocument* DocumentB = nullptr;
    int32_t SignalA = 0, SignalB = 0;
    TTimePeriod Period{TTimePeriodType::tpHour, 1};
    std::filesystem::path Output;                    // the REA chart; empty with documents: kept unsaved
    std::filesystem::path CoefficientFolder;         // where R<n>.txt goes; empty: the output's folder
    // False: nothing is written; the chart and the coefficient text are handed back (the workbench
    // writes the file once the run has ended well).
    bool WriteCoefficientFile = true;
};

struct TRegressionResult {
    TRegressionAnalysis Analysis;
    size_t AlignedPoints = 0;
    std::filesystem::path CoefficientFile;           // written, or (not writing) the name it would take
    std::string CoefficientText;
    std::unique_ptr<TOverlayChartData> Chart;        // when nothing was saved: the chart to show
};

// ws::Error: "No output file given (-o)", a signal index out of range, "The two signals have no time
// stamps in common", "Not enough memory for the regression: ...", a reading or writing error, and
// eCancelled for a stop request (CheckStop). The chart and the coefficient file are both written or
// neither.
TRegressionResult RunRegression(const TRegressionRequest& request);

// The first of R1.txt, R2.txt ... that does not exist in folder.
std::filesystem::path NextCoefficientFile(const std::filesystem::path& folder);

} // namespace ws
