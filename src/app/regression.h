#pragma once
// "Regression Analysis": signal B modelled from signal A and A from B, period by period, written as a
// regression chart (REA) and a coefficient file R<n>.txt, which is listed in the project when one is
// given.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations/time_statistics_filter.h"
#include "charts/overlay_chart_data.h"
#include "statistics/regression_analysis.h"

namespace ws {

class TSignalDocument;
class TWavesifterProject;
struct TLoadedProject;

// The operation's name and its third step, as the progress window shows them.
inline constexpr const char* RegressionOperationName = "Regression";
inline constexpr const char* StepRegressionCalculation = "Regression Calculation";

struct TRegressionRequest {
    std::filesystem::path ChartA, ChartB;            // chart files (SDX, DAT, ODX ...)
    TSignalDocument* DocumentA = nullptr;            // the workbench: open charts (the paths unused)
    TSignalDocument* DocumentB = nullptr;
    int32_t SignalA = 0, SignalB = 0;
    TTimePeriod Period{TTimePeriodType::tpHour, 1};
    std::filesystem::path Output;                    // the REA chart; empty with documents: kept unsaved
    // The project the coefficient file is listed in: an open one, or a project file read for this run.
    // Its folder takes the file unless CoefficientFolder names another.
    TWavesifterProject* Project = nullptr;
    std::filesystem::path ProjectFile;
    std::filesystem::path CoefficientFolder;         // where R<n>.txt goes; empty: the project's or the output's folder
    // False: nothing is written; the chart and the coefficient text are handed back, and the caller
    // writes the file with WriteCoefficientFile once the run has ended well (the workbench, whose
    // project lives on its own thread).
    bool WriteCoefficientFile = true;
};

struct TRegressionResult {
    TRegressionAnalysis Analysis;
    size_t AlignedPoints = 0;
    std::filesystem::path CoefficientFile;           // written, or (not writing) the name it would take
    std::string CoefficientText;
    std::unique_ptr<TOverlayChartData> Chart;        // when nothing was saved: the chart to show
};

// One run cut into the operation's steps, for a caller that reports them (the workbench); each step
// runs after the one before. Errors as RunRegression's.
class TRegressionRun {
public:
    explicit TRegressionRun(const TRegressionRequest& request);
    ~TRegressionRun();
    TRegressionRun(const TRegressionRun&) = delete;
    TRegressionRun& operator=(const TRegressionRun&) = delete;

    // "Validate Input Data": the output name, the project, the charts and signals, the memory.
    void Validate();
    // "Initializing": the two signals aligned on common time stamps and cut into periods.
    void Initialize();
    // "Regression Calculation": the models of every period, the chart and the coefficient text.
    void Calculate();
    // The unreported fourth step: the sources' history and the run's own entry in the chart.
    void AppendHistory();
    // "Finalizing Result": the chart and the coefficient file written (and the file listed in the
    // project), or both handed back when the request writes nothing.
    TRegressionResult Finish();

private:
    TRegressionRequest request_;
    std::unique_ptr<TLoadedProject> loadedProject_;
    TWavesifterProject* project_ = nullptr;
    ResultDataPtr loadedA_, loadedB_;
    TSignalDocument* a_ = nullptr;
    TSignalDocument* b_ = nullptr;
    TAlignedSeries aligned_;
    std::vector<TIndexPeriod> periods_;
    TRegressionResult result_;
    std::unique_ptr<TOverlayChartData> chart_;
};

// ws::Error: "No output file given (-o)", a signal index out of range, "The two signals have no time
// stamps in common", "Not enough memory for the regression: ...", a project that cannot be read or
// saved, a reading or writing error, and eCancelled for a stop request (CheckStop). The chart and the
// coefficient file are both written (and the file listed in the project) or neither.
TRegressionResult RunRegression(const TRegressionRequest& request);

// The first of R1.txt, R2.txt ... that does not exist in folder.
std::filesystem::path NextCoefficientFile(const std::filesystem::path& folder);

// Writes text as the next free R<n>.txt in folder and, with a project, lists it there (saving the
// project). When the project cannot be saved the file goes again and the project is as it was.
// Returns the file written.
std::filesystem::path WriteCoefficientFile(const std::string& text, const std::filesystem::path& folder,
                                           TWavesifterProject* project);

// The models a run left out, as one sentence; empty when none was.
std::string RegressionSkipsText(const TRegressionSkips& skips);

} // namespace ws
